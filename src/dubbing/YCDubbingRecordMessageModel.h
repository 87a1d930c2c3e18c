#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// One comment on a work, or one reply to a comment. Text fields never hold an empty value ("无" instead);
// number fields hold what the element holds under their key. Replies of a comment are loaded on demand.
class YCDubbingRecordMessageModel {
public:
    // One element of a comment or reply list's "data".
    static YCDubbingRecordMessageModel initWithDic(const nlohmann::json& element);
    // The text as the server keeps it: every apostrophe a grave accent.
    static std::string sentContent(const std::string& typed);
    // The text as the pupil reads it: every grave accent an apostrophe.
    static std::string shownContent(const std::string& kept);

    // The identifier as decimal text ("" when the record has none).
    std::string idText() const;
    // Whether the pupil with `userId` wrote it.
    bool isWrittenBy(long long userId) const;

    std::string classRoom, content, createTime, isEffective;
    // The writer's head picture; none for a blank value.
    std::optional<std::string> isPrivacy;
    std::string receiverName, senderName;
    nlohmann::json dubbingRecoedId, Id, receiverId, senderId, type;
    bool replayto = false;
    std::vector<YCDubbingRecordMessageModel> messageArray;
    bool isOpen = false;
};
