#pragma once

#include "exams/answers/RecordingConversion.h"
#include "exams/answers/ResultZip.h"

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The converted recordings of one test (entry name in the result zip -> file), the conversions still under way
// and the items left without a recording. Conversions finish on work queues, the player reads on the main
// thread: every access holds the lock. Once closed (the zip takes its recordings), late conversions are left
// out, so their items count as unanswered from then on.
class RecordingsTable {
public:
    // A conversion of the recording of `item` started.
    void conversionStarted(const std::string& item);
    // The conversion of `item`'s recording ended, with its recording or nothing when it failed (the item is
    // then unanswered; a later recording of the same item, as a one-file group makes, answers it again).
    void conversionFinished(const std::optional<exams::ConvertedRecording>& converted, const std::string& item);
    // An item whose window recorded nothing.
    void unanswered(const std::string& item);

    std::size_t pending() const;
    // The recordings now, and no more entries afterwards; the items still converting become unanswered.
    exams::ResultZip::Recordings close();
    exams::ResultZip::Recordings recordings() const;
    // The unanswered items in the order they were found, each once.
    std::vector<std::string> unansweredItems() const;

private:
    void addUnanswered(const std::string& item);

    mutable std::mutex mutex_;
    exams::ResultZip::Recordings recordings_;
    std::vector<std::string> converting_;
    std::vector<std::string> unanswered_;
    bool closed_ = false;
};
