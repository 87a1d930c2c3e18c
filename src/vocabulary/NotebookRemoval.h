#pragma once

#include "vocabulary/WordsRecord.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Notebook entries taken out of the list by one review or delete request (request 56), with their places. It
// travels with the request as its user data, so that a failed request puts the entries back where they were:
// the list never shows as removed what the server still keeps.
class NotebookRemoval {
public:
    static constexpr const char* kReviewed = "0";
    static constexpr const char* kDeleted = "1";
    static constexpr const char* kRestoredHint = "操作失败，单词已放回单词本";

    // Takes the records at `places` out of `list` and sends request 56 for them with `reviewType`.
    static std::shared_ptr<NotebookRemoval> send(WordsRecord::List& list, std::vector<std::size_t> places,
                                                 const std::string& reviewType);

    // The entries' ids joined with ",".
    std::string notepadIds() const;
    // Puts the entries back at their places (clamped to the list), unticked.
    void restore(WordsRecord::List& list) const;

    const std::vector<std::pair<std::size_t, std::shared_ptr<WordsRecord>>>& entries() const { return entries_; }

private:
    std::vector<std::pair<std::size_t, std::shared_ptr<WordsRecord>>> entries_;  // by place, ascending
};
