#pragma once

#include "schoolserver/NumberedRecords.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace schoolserver {

/// The answer cards the school server keeps, each a state file N.json in its folder (`NumberedRecords`: a new
/// card takes the number after the highest on disk and never writes over a file there):
///   {"userId", "homeworkId", "worktype", "examId", "answers"}
/// Only what the homework list needs stays in memory: the number of each homework's last card, found by the
/// homework's id. At the start the cards of earlier runs are read for their homework id alone, one record at a
/// time, so neither the server's memory nor a lookup grows with the answers kept; a card that cannot be read or is
/// past `readLimit` bytes is set aside unread with a line to `log`. Without a folder the cards are
/// kept in memory (tests). Not thread-safe: its site locks.
class CardAnswers {
public:
    using Log = std::function<void(const std::string& line)>;

    explicit CardAnswers(std::filesystem::path folder, Log log = {},
                         std::uintmax_t readLimit = NumberedRecords::kDefaultReadLimit);

    /// Keeps `card` as the next number; false (nothing kept) when it cannot be written whole.
    bool keep(const nlohmann::json& card);
    /// The number of the last card kept for the homework `homeworkId` (a number or a decimal text), or nothing.
    std::optional<std::size_t> lastOf(const nlohmann::json& homeworkId) const;
    /// Every card kept, oldest first, read back whole (tests and tools; never on a request).
    std::vector<nlohmann::json> all() const;

    /// An id as the replies carry it, a number or a decimal text, as text; empty for any other value.
    static std::string idText(const nlohmann::json& id);

private:
    std::filesystem::path fileOf(std::size_t number) const;

    std::filesystem::path folder_;
    std::size_t last_ = 0;  // the highest number on disk
    std::unordered_map<std::string, std::size_t> lastByHomework_;
    std::vector<nlohmann::json> unkept_;  // without a folder
};

}  // namespace schoolserver
