/*
 * Works out where an answer's recording is stored and what its converted file is called in the
 * zip. target chooses between one recording per item and one per group from the group's type, then
 * builds the path through percentEscaped. entryName takes that target together with the owner's
 * ids and a time, and gives nothing if an id fails isSafeId.
 */
#include "exams/answers/RecordingNames.h"

#include "exams/paper/PaperIds.h"

#include <cstdio>
#include <cstring>

namespace exams {
namespace {

template <class List, class Id>
std::optional<std::string> itemIdAt(const List& list, std::int64_t number, Id id) {
    // Numbers count from 1, so 3 reads list[2]. Zero has to be refused by the first test: it would
    // pass the size test and then index before the start.
    if (number < 1 || static_cast<std::size_t>(number) > list.size()) return std::nullopt;
    return id(list[static_cast<std::size_t>(number - 1)]);
}

} // namespace

std::string RecordingNames::percentEscaped(const std::string& text) {
    static const char* kEscaped = " \"#%<>[\\]^`{|}";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The unsigned byte matters where char is signed, as UTF-8 bytes from 0x80 up would
        // otherwise be negative. A space becomes %20 and "é" becomes %C3%A9; the percent sign is
        // escaped too.
        if (byte < 0x20 || byte >= 0x7f || std::strchr(kEscaped, c)) {
            // Room for the percent sign, two hex digits and the terminating zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<RecordingTarget> RecordingNames::target(const YCExamGroupModel& group, std::int64_t itemNumber,
                                                      const std::filesystem::path& documents) {
    RecordingTarget target;
    std::optional<std::string> itemId;
    if (group.groupType == "6") {
        itemId = itemIdAt(group.questionList, itemNumber, [](const auto& item) { return item.questionId; });
    } else if (group.groupType == "5" && group.isDuan == "2") {
        // Must stand before the plain "5" test below, which would otherwise take these groups as
        // one recording per group.
        itemId = itemIdAt(group.repeatList, itemNumber, [](const auto& item) { return item.repeatId; });
    } else if (group.groupType == "5" || group.groupType == "7" || group.groupType == "2") {
        target.baseName = group.groupId;
        target.type = "caf";
        target.itemId = "-1";
    } else {
        return std::nullopt;
    }
    // The type is still empty only for the two per-item kinds, whose item number may have been out
    // of range. Group id "G1" with item id "7" gives the base name "G17".
    if (target.type.empty()) {
        if (!itemId) return std::nullopt;
        target.baseName = group.groupId + *itemId;
        target.type = "wav";
        target.itemId = *itemId;
    }
    target.path = documents / percentEscaped(target.baseName + "." + target.type);
    return target;
}

std::optional<std::string> RecordingNames::entryName(const RecordingTarget& target, const YCExamGroupModel& group,
                                                     const AnswerOwner& owner, std::int64_t secondsSince1970) {
    for (const std::string* text : {&owner.domainId, &owner.homeWorkId, &owner.examId, &group.groupType,
                                    &group.groupId, &target.itemId})
        if (!isSafeId(*text)) return std::nullopt;
    return std::to_string(secondsSince1970) + "-" + owner.domainId + "_" + std::to_string(owner.userId) + "_" +
           owner.homeWorkId + "_" + owner.examId + "_" + group.groupType + "_" + group.groupId + "_" + target.itemId +
           (target.toAmr() ? ".amr" : ".mp3");
}

} // namespace exams
