#pragma once

#include "platform/foundation/ArchiveValue.h"

#include <string>

// The messaging screens' user defaults, kept under their own names but for one IM user each, so that a
// second pupil on the device never sees the first one's friends cache or profile: "defualtFriendsDic", the
// "mine" profile keys ("mineMood", "mineHeadUrl", ...) and "%@SendDictionary" (the open friend requests
// sent, by the IM user names asked). They live together in the user default "im.account.<IM user>". With no
// IM user, nothing is read or kept.
class AccountDefaults {
public:
    static constexpr const char* kFriends = "defualtFriendsDic";
    static constexpr const char* kMineHeadUrl = "mineHeadUrl";

    explicit AccountDefaults(std::string imUserName);
    // The defaults of the signed-in IM user.
    static AccountDefaults current();

    fnd::ArchiveValue value(const std::string& key) const;
    // Keeps the value (nil removes it) and writes the defaults.
    void setValue(const std::string& key, const fnd::ArchiveValue& value);

    // "%@SendDictionary" of this user: the names asked, each true.
    std::string sendDictionaryKey() const { return imUserName_ + "SendDictionary"; }
    bool hasSentRequest(const std::string& userName) const;
    void addSentRequest(const std::string& userName);
    void removeSentRequest(const std::string& userName);

private:
    fnd::ArchiveDictionary all() const;

    std::string imUserName_;
};
