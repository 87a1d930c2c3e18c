/*
 * Turns the IM client's stored conversations into the records a list shows. loadDataSource purges
 * read notices and orders the conversations, listed narrows that order to the ones worth a row,
 * and row builds one record from partner plus texts drawn from the latest message. No state is
 * kept between calls, so the latest message is asked of the client again wherever it is needed.
 * loadDataSource and listed also delete from the IM store, and the first has to run before the
 * second for a conversation holding nothing but read notices to be dropped.
 */
#include "messaging/ConversationRows.h"

#include "core/AppClock.h"
#include "messaging/ConvertToCommonEmoticonsHelper.h"
#include "messaging/ImNoticePolicy.h"
#include "messaging/ImStrings.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/JsonInput.h"

#include <algorithm>

namespace {

using nlohmann::json;

const char* const kNoticeKeys[] = {"homework", "check", "system"};

bool isNotice(const svc::ImMessage& message)
{
    return std::any_of(std::begin(kNoticeKeys), std::end(kNoticeKeys),
                       [&](const char* key) { return ImNoticePolicy::carries(message, key); });
}

// A conversation without messages counts as time 0, so it sorts behind those with a positive
// timestamp.
std::int64_t latestTime(svc::ImClient& im, const svc::ImConversation& conversation)
{
    const auto latest = im.latestMessage(conversation);
    return latest ? latest->timestamp : 0;
}

// Lets names be compared as text whatever JSON type they arrive in: null becomes empty, and a
// number such as 12 becomes "12".
std::string textOf(const json& value)
{
    return value.is_string() ? value.get<std::string>() : value.is_null() ? std::string() : value.dump();
}

} // namespace

std::vector<svc::ImConversation> ConversationRows::loadDataSource(svc::ImClient& im)
{
    std::vector<svc::ImConversation> conversations = im.loadAllConversations();
    // The purge has to precede the sort: removing a read notice can change which message is
    // latest, and the order must follow what remains.
    for (const auto& conversation : conversations)
        for (const auto& message : im.loadMessagesWithExt(conversation, false))
            if (message.isRead && isNotice(message)) im.removeMessage(conversation, message.messageId);
    std::vector<std::pair<std::int64_t, svc::ImConversation>> timed;
    // std::move is just a cast here; the pair is built inside emplace_back, after latestTime has
    // returned, so the conversation is still intact when its time is read.
    for (auto& conversation : conversations) timed.emplace_back(latestTime(im, conversation), std::move(conversation));
    // Comparing precomputed times keeps IM queries out of the comparator, and the stable sort
    // leaves conversations with equal times in the client's order.
    std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<svc::ImConversation> sorted;
    for (auto& [time, conversation] : timed) sorted.push_back(std::move(conversation));
    return sorted;
}

std::vector<svc::ImConversation> ConversationRows::listed(svc::ImClient& im, const std::vector<svc::ImConversation>& all)
{
    std::vector<svc::ImConversation> shown;
    for (const auto& conversation : all) {
        if (!im.latestMessage(conversation)) {
            im.removeConversation(conversation.chatter, true);
            continue;
        }
        // Notices carry an ext: the plain texts around them are not read.
        const auto withExt = im.loadMessagesWithExt(conversation, false);
        // A single notice anywhere hides the whole conversation, even when a plain text is newer.
        if (std::none_of(withExt.begin(), withExt.end(), isNotice)) shown.push_back(conversation);
    }
    return shown;
}

json ConversationRows::partner(svc::ImClient& im, const svc::ImConversation& conversation, const json& friendsCache,
                               const std::string& pupilUserName, bool forDisplay)
{
    // The contains test must come first, because operator[] on a const JSON object requires the
    // key to exist. A cached entry that is not an object falls through to the challenge.
    if (friendsCache.is_object() && friendsCache.contains(conversation.chatter) &&
        friendsCache[conversation.chatter].is_object())
        return friendsCache[conversation.chatter];
    json record = json::object();
    const auto latest = im.latestMessage(conversation);
    // The check guards the at("pk") below, which throws when the key is absent.
    if (!latest || !ImNoticePolicy::carries(*latest, "pk")) return record;
    const json ext = ImNoticePolicy::noticeExt(*latest);
    const json& pk = ext.at("pk");
    // The challenge may be nested JSON or a string holding JSON; if neither gives an object, the
    // record stays empty.
    json challenge = pk.is_string() ? fnd::JsonInput::parse(pk.get<std::string>()) : pk;
    if (!challenge.is_object()) return record;
    record = challenge;
    if (forDisplay && ext.contains("pkId")) record["pkId"] = ext["pkId"];
    const std::string from = textOf(challenge.value("fromName", json())), to = textOf(challenge.value("toName", json()));
    // The pupil's own side is skipped: with fromName "A" and toName "B", pupil "A" gets B's name
    // and picture, and pupil "B" gets A's. If neither name matches, the challenge's fields are
    // returned as they came.
    if (from == pupilUserName) {
        record["headUrl"] = challenge.value("toHeadUrl", json(""));
        record["realname"] = challenge.value("toName", json(""));
    } else if (to == pupilUserName) {
        record["headUrl"] = challenge.value("fromHeadUrl", json(""));
        record["realname"] = challenge.value("fromName", json(""));
    }
    return record;
}

json ConversationRows::row(svc::ImClient& im, const svc::ImConversation& conversation, const json& friendsCache,
                           const std::string& pupilUserName)
{
    json record = partner(im, conversation, friendsCache, pupilUserName, true);
    // partner returns a JSON object on each of its paths, so the keys below can be assigned
    // without a type check.
    const auto latest = im.latestMessage(conversation);
    record["detailMsg"] = subTitleMessage(latest);
    record["time"] = lastMessageTime(latest);
    record["unreadCount"] = im.unreadMessagesCount(conversation);
    return record;
}

std::string ConversationRows::subTitleMessage(const std::optional<svc::ImMessage>& latest)
{
    if (!latest) return {};
    // The last body stands for a message with several; firstBody() is used just when the list is
    // empty.
    const svc::ImMessageBody body = latest->bodies.empty() ? latest->firstBody() : latest->bodies.back();
    switch (body.type) {
    case svc::ImBodyType::Text: return ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(body.text);
    case svc::ImBodyType::Picture: return ImStrings::text("message.image1");
    case svc::ImBodyType::Video: return ImStrings::text("message.vidio1");
    case svc::ImBodyType::Location: return ImStrings::text("message.location1");
    case svc::ImBodyType::Voice: return ImStrings::text("message.voice1");
    }
    return {};
}

std::string ConversationRows::lastMessageTime(const std::optional<svc::ImMessage>& latest)
{
    if (!latest) return {};
    // Timestamps are in milliseconds and Date takes seconds, so 1500 becomes 1.5.
    const fnd::Date when{static_cast<double>(latest->timestamp) / 1000.0};
    const fnd::Date now = AppClock::now();
    const std::string day = fnd::DateFormatter::format(when, "yyyy-MM-dd");
    // Days are compared as calendar dates, not as elapsed time: a message from 23:59 seen at 00:01
    // already counts as yesterday's.
    if (day == fnd::DateFormatter::format(now, "yyyy-MM-dd")) return fnd::DateFormatter::format(when, "HH:mm");
    if (day == fnd::DateFormatter::format(now.addingSeconds(-86400), "yyyy-MM-dd"))
        return ImStrings::text("message.yesterday") + " " + fnd::DateFormatter::format(when, "HH:mm");
    return day;
}

double ConversationRows::badgeFontSize(std::int64_t count)
{
    if (count < 1) return 0;
    // The exact test for 9 has to stand before the last return; without it 9 would fail count < 9
    // and get 12.
    if (count == 9 || count >= 99) return 10;
    if (count < 9) return 13;
    return 12;
}
