#pragma once

#include "exams/paper/YCExamGroupModel.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// Where the recording of an answer goes and under which name its converted file enters the result zip.
namespace exams {

// The recording of one answer window: group type 6, and type 5 with isDuan "2", record one WAV per item
// (converted to AMR); types 5 (other isDuan), 7 and 2 one file per group of the "caf" type (converted to
// MP3); other types record nothing.
struct RecordingTarget {
    std::string baseName;  // group id, followed by the item id for the per-item kind
    std::string type;      // "wav" or "caf"
    std::string itemId;    // the item's id for the per-item kind, else "-1"
    std::filesystem::path path;  // Documents/<base name>.<type>, percent-escaped
    bool toAmr() const { return type == "wav"; }
};

// Who and what the test is for: the values every entry name carries.
struct AnswerOwner {
    std::string domainId;
    std::int64_t userId = 0;
    std::string homeWorkId;  // "(null)" outside homework
    std::string examId;
};

class RecordingNames {
public:
    // The recording for item `itemNumber` (counted from 1) of the group; nothing for a group that records
    // nothing or an item number outside its list.
    static std::optional<RecordingTarget> target(const YCExamGroupModel& group, std::int64_t itemNumber,
                                                 const std::filesystem::path& documents);
    // "<seconds>-<domain>_<user>_<homework>_<exam>_<group type>_<group id>_<item id or -1>.amr|.mp3";
    // nothing when a server text in it is not one safe path component.
    static std::optional<std::string> entryName(const RecordingTarget& target, const YCExamGroupModel& group,
                                                const AnswerOwner& owner, std::int64_t secondsSince1970);
    // Bytes outside the URL set percent-escaped (UTF-8), as recording paths are made.
    static std::string percentEscaped(const std::string& text);
};

} // namespace exams
