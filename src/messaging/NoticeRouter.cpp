/*
 * Sorts incoming notices by the keys of their ext and hands a record to the matching list
 * controller. The policy decides whether a message is a notice at all, while the record builders
 * read the message itself. Friend requests take their own path, which ends with a posted
 * notification instead of a record.
 */
#include "messaging/NoticeRouter.h"

#include "messaging/ApplyFriendViewController.h"
#include "messaging/ConvertToCommonEmoticonsHelper.h"
#include "messaging/ImNoticePolicy.h"
#include "messaging/ImStrings.h"
#include "messaging/MessagingNotifications.h"
#include "messaging/MineChallengeViewController.h"
#include "messaging/SystemAndTeacherReadViewController.h"
#include "platform/foundation/JsonInput.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

// The text form of an identifier that may come as a text or a number.
std::string idText(const nlohmann::json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

nlohmann::json noticeContent(const svc::ImMessage& message)
{
    // This "isread" lives inside the content and is separate from the record's own isRead, which
    // recordOf sets to false.
    return {{"subject", ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(message.text)},
            {"isread", 0},
            {"messagetime", message.timestamp},
            {"messageId", message.messageId}};
}

NoticeRecord recordOf(const svc::ImMessage& message, nlohmann::json content)
{
    return NoticeRecord{message.messageId, message.from, std::move(content), false, message.timestamp};
}

} // namespace

NoticeRecord NoticeRouter::teacherRecord(const svc::ImMessage& message)
{
    nlohmann::json content = noticeContent(message);
    // value() throws on anything but an object, hence the test; without a "check" the name is
    // stored as JSON null.
    content["teachersname"] = message.ext.is_object() ? message.ext.value("check", nlohmann::json()) : nlohmann::json();
    return recordOf(message, std::move(content));
}

NoticeRecord NoticeRouter::systemRecord(const svc::ImMessage& message) { return recordOf(message, noticeContent(message)); }

std::optional<NoticeRecord> NoticeRouter::challengeRecord(const svc::ImMessage& message)
{
    // The key must be known to exist before the next line, because operator[] on a const JSON
    // object does not insert a missing one.
    if (!message.ext.is_object() || !message.ext.contains("pk")) return std::nullopt;
    const auto& pk = message.ext["pk"];
    // "pk" may be an object or JSON text holding one. Text that does not parse, or that parses to
    // an array, say, is refused below.
    nlohmann::json challenge = pk.is_string() ? fnd::JsonInput::parse(pk.get<std::string>()) : pk;
    if (challenge.is_discarded() || !challenge.is_object()) return std::nullopt;
    challenge["messagetime"] = message.timestamp;
    challenge["messageId"] = message.messageId;
    if (message.ext.contains("pkId")) challenge["pkId"] = message.ext["pkId"];
    NoticeRecord record = recordOf(message, challenge);
    // The number 7 and the text "7" both give the id 7, since idText dumps only non-text values
    // and so adds no quotes. Without a "pkId" the message identifier stays.
    if (challenge.contains("pkId")) record.id = idText(challenge["pkId"]);
    return record;
}

void NoticeRouter::routeMessage(const svc::ImMessage& message)
{
    const nlohmann::json ext = ImNoticePolicy::noticeExt(message);
    if (!ext.is_object() || message.isRead) return;
    if (ext.contains("check")) {
        SystemAndTeacherReadViewController::shareController()->addNewTeachersSource(teacherRecord(message));
    } else if (ext.contains("pk")) {
        // A "pk" message that yields no record is dropped here; it is not tried as "system"
        // afterwards.
        if (auto record = challengeRecord(message))
            MineChallengeViewController::shareController()->addNewChallengeSource(std::move(*record));
    } else if (ext.contains("system")) {
        SystemAndTeacherReadViewController::shareController()->addNewSystemSource(systemRecord(message));
    }
}

void NoticeRouter::routeFriendRequest(const std::string& applicant, const std::optional<std::string>& requestMessage)
{
    if (applicant.empty()) return;
    const std::string text = requestMessage && !requestMessage->empty()
                                 ? *requestMessage
                                 : ImStrings::format("friend.somebodyAddWithName", applicant);
    // "hi|Ann" gives "hi". With no bar, find returns npos and substr keeps the whole text.
    const std::string reason = text.substr(0, text.find('|'));
    ApplyFriendViewController::shareController()->addNewApply(
        {{"title", applicant}, {"username", applicant}, {"applyMessage", reason}, {"applyStyle", 0}, {"isread", 0}});
    // Posted after the request is added, so that a recount it sets off can include it.
    fnd::NotificationCenter::defaultCenter().post(MessagingNotifications::kSetupUntreatedApplyCount);
}
