#pragma once

// The signed-in pupil of the chat tests: the IM user "parlora_1001" whose account name is "lily", with
// "parlora_system" as the one notice sender and a friends cache the test fills.

#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "messaging/AccountDefaults.h"
#include "platform/foundation/Configuration.h"
#include "support/FakeImClient.h"

#include <memory>
#include <string>
#include <vector>

namespace chattest {

inline constexpr const char* kMe = "parlora_1001";
inline constexpr const char* kLucy = "parlora_1002";
inline constexpr const char* kSystem = "parlora_system";
inline constexpr const char* kAccount = "lily";

// A scripted IM client that is signed in as `kMe` and remembers the exts it was asked to store.
class SignedInImClient : public testsupport::FakeImClient {
public:
    SignedInImClient()
    {
        login(kMe, "secret", {});
        finishLogin();
    }
    bool updateMessageExt(const svc::ImMessage& message) override
    {
        storedExts.push_back({message.messageId, message.ext});
        return true;
    }
    std::vector<std::pair<std::string, nlohmann::json>> storedExts;
};

inline void useNoticeSender(const std::string& sender)
{
    auto values = fnd::Configuration::shared()->values();
    values["im"]["noticeSenders"] = {sender};
    fnd::Configuration::setShared(std::make_shared<fnd::Configuration>(values, nlohmann::json::object()));
}

inline void setAccountName(const std::string& name) { DataSource::sharedDataSource()->appInfo()->userName = name; }

// Keeps one friend in the signed-in pupil's friends cache.
inline void cacheFriend(const std::string& imUser, fnd::ArchiveValue sex, const std::string& headUrl = {})
{
    AccountDefaults defaults = AccountDefaults::current();
    fnd::ArchiveDictionary friends = defaults.value(AccountDefaults::kFriends).asDictionary();
    friends[imUser] = fnd::ArchiveDictionary{{"sex", std::move(sex)}, {"headUrl", fnd::ArchiveValue(headUrl)}};
    defaults.setValue(AccountDefaults::kFriends, fnd::ArchiveValue(friends));
}

// A challenge payload as the "pk" text of an ext, with its id beside it.
inline nlohmann::json challengeExt(int result, const std::string& from = "lucy", const std::string& to = kAccount,
                                   int fromScore = 0, int toScore = 0)
{
    const nlohmann::json pk = {{"vs", 0},          {"pkId", "88"},        {"result", result},     {"fromName", from},
                               {"toName", to},     {"bookName", "七年级上"}, {"fromScore", fromScore}, {"toScore", toScore},
                               {"fromHeadUrl", ""}, {"toHeadUrl", ""}};
    return {{"pk", pk.dump()}, {"pkId", "88"}};
}

inline svc::ImMessage messageFrom(const std::string& from, svc::ImMessageBody body, nlohmann::json ext = nullptr,
                                  const std::string& id = "m1")
{
    svc::ImMessage message;
    message.messageId = id;
    message.from = from;
    message.chatter = from == kMe ? kLucy : from;
    message.ext = std::move(ext);
    message.bodies = {std::move(body)};
    message.text = message.bodies.front().text;
    return message;
}

} // namespace chattest
