/*
 * Answers the gallery's actions from one JSON document held in memory. `install` loads the
 * document and binds each action to `answer`, which takes the lock and lets `reply` pick the
 * method for the action; `sharePage` is a second entry with its own lock. The other methods take
 * no lock and expect it held, since they share the document, the praise set and the message
 * counter. New comments, replies, deletions and praise change only the document in memory, while
 * shares, comments, replies and deletions are also appended as lines under received/dubbing.
 */
#include "schoolserver/DubbingSite.h"

#include "core/MarkupText.h"
#include "schoolserver/SiteData.h"
#include "schoolserver/StateFile.h"

#include <algorithm>
#include <ctime>

namespace schoolserver {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Each name here needs its branch in `DubbingSite::reply`: a name without one gets the classmates,
// the answer that `reply` falls through to.
const char* const kActions[] = {"dubbingDsListMonthForPhone", "dubbingDsListHistoryForPhone",
                                "dubbingDsListBestForPhone",  "dsListNewestPageForPhone",
                                "ifHasPraiseTodayForPhone",   "dubbingShareForPhone",
                                "findAllShareFriendForPhone", "queryHisVoiceForPhone",
                                "querySameVoiceForPhone",     "findDubbingRecordForPhone",
                                "dubbingTranscodingForPhone", "getDubbingRecordMessageForPhone",
                                "getReplaytoMessageForPhone", "saveCommentsForPhone",
                                "saveReplyMessageForPhone", "deleteDubbingMessageForPhone"};
// The fixed length of the `matching` lists, and the page size of `comments` when the request gives
// none.
constexpr std::size_t kSlice = 6;

// Ids are compared through this text form, so a record's number 12 and a request's "12" are equal.
// Null, which also stands for an absent key in the callers' `value` lookups, becomes the empty
// string.
std::string text(const json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    return value.is_null() ? std::string() : value.dump();
}

std::string parameter(const json& paras, std::size_t index)
{
    return paras.is_array() && paras.size() > index ? text(paras[index]) : std::string();
}

// `stoll` throws both for text without a leading number and for one out of range, and either gives
// the fallback, as does a negative value. It stops at the first character that is no digit, so
// "12abc" gives 12.
std::size_t number(const std::string& value, std::size_t fallback)
{
    try {
        const long long parsed = std::stoll(value);
        return parsed >= 0 ? static_cast<std::size_t>(parsed) : fallback;
    } catch (const std::exception&) {
        return fallback;
    }
}

json slice(const json& items, std::size_t begin, std::size_t length)
{
    json page = json::array();
    // A begin past the end gives an empty page. The length is compared with `i - begin` rather
    // than `i` with `begin + length`, as that sum could wrap around for a huge requested length.
    for (std::size_t i = begin; i < items.size() && i - begin < length; ++i)
        page.push_back(items[i]);
    return page;
}

std::string replaced(std::string value, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a `to` that itself contains `from` is not
    // replaced again and the loop ends.
    for (std::size_t at = value.find(from); at != std::string::npos; at = value.find(from, at + to.size()))
        value.replace(at, from.size(), to);
    return value;
}

std::string now(const char* format)
{
    const std::time_t clock = std::time(nullptr);
    std::tm local{};
    // `localtime_r` fills the caller's own `tm`, where `localtime` would use storage shared
    // between threads. The longest format used here gives 19 characters, well within the buffer.
    localtime_r(&clock, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

std::string today() { return now("%Y-%m-%d"); }

// A record as the replies show it: without its replies and the device that wrote it.
json listed(const json& message)
{
    // Only the copy loses the two keys: the stored record still needs "device" for `deleteMessage`
    // and "replies" for `replies`. Erasing an absent key does nothing.
    json copy = message;
    copy.erase("replies");
    copy.erase("device");
    return copy;
}

long long idOf(const json& message)
{
    // A missing or non-integer id counts as 0, which leaves the message counter at 1 or above when
    // the constructor adds one.
    const json id = message.value("id", json());
    return id.is_number_integer() ? id.get<long long>() : 0;
}

std::string queryValue(const std::string& query, const std::string& key)
{
    std::size_t at = 0;
    while (at <= query.size()) {
        // Without a further '&' the `npos` is cut down to the query's size, so the last pair is
        // still read and the next `at` ends the loop. For "a=1&reid=7" the first pair ends at 3,
        // the second starts at 4 and gives "7". The value is returned as it stands in the query,
        // without percent-decoding.
        const std::size_t end = std::min(query.find('&', at), query.size());
        const std::string pair = query.substr(at, end - at);
        if (pair.rfind(key + "=", 0) == 0)
            return pair.substr(key.size() + 1);
        at = end + 1;
    }
    return {};
}

}  // namespace

std::shared_ptr<DubbingSite> DubbingSite::install(SchoolServer& server, const fs::path& folder, Log log)
{
    std::optional<json> data = SiteData::read(folder, kFileName);
    if (!data)
        return nullptr;
    // The base address is asked for at each use instead of being copied now. The callback holds
    // `server` by reference, so the server must outlive the calls to this site.
    auto site = std::make_shared<DubbingSite>(folder, std::move(*data), [&server] { return server.baseUrl(); },
                                              std::move(log));
    // Each handler holds a share of the site, which keeps it alive as long as a handler is
    // registered, even if the caller drops the returned pointer.
    for (const char* action : kActions)
        server.setHandler(action, [site](const SchoolServer::Request& request) { return site->answer(request); });
    return site;
}

DubbingSite::DubbingSite(fs::path folder, json data, Base base, Log log)
    : folder_(std::move(folder)), data_(std::move(data)), base_(std::move(base)),
      log_(log ? std::move(log) : [](const std::string&) {})
{
    // The const methods index "works" and "comments" with `operator[]`, which on a const object
    // requires the key to exist. Both are therefore put in place here, with the right type, before
    // anything reads them.
    if (!data_.contains("works") || !data_["works"].is_array())
        data_["works"] = json::array();
    if (!data_.contains("comments") || !data_["comments"].is_object())
        data_["comments"] = json::object();
    // New ids must lie above those of comments and replies alike, because `deleteMessage` looks
    // for an id among both. With comments 3 and 8 and a reply 11, the counter starts at 12.
    for (auto& [work, list] : data_["comments"].items())
        for (const json& item : list) {
            nextMessageId_ = std::max(nextMessageId_, idOf(item) + 1);
            for (const json& reply : item.value("replies", json::array()))
                nextMessageId_ = std::max(nextMessageId_, idOf(reply) + 1);
        }
}

SchoolServer::Reply DubbingSite::answer(const SchoolServer::Request& request)
{
    // Held through the whole reply and its file writes, so pointers from `work` and `comment` stay
    // valid and two requests cannot draw the same message id.
    std::lock_guard lock(mutex_);
    const json device = request.envelope.is_object() ? request.envelope.value("device", json()) : json();
    const json body = reply(request.action, request.paras, text(device));
    log_(request.action + " 200");
    // The HTTP status is 200 even for a refused action; the refusal is told by "result" 0 or 2 in
    // the body.
    return {200, body.dump()};
}

json DubbingSite::reply(const std::string& action, const json& paras, const std::string& device)
{
    if (action == "getDubbingRecordMessageForPhone")
        return {{"result", 1}, {"data", comments(paras)}};
    if (action == "getReplaytoMessageForPhone")
        return {{"result", 1}, {"data", replies(paras)}};
    if (action == "saveCommentsForPhone")
        return saveComment(paras, device);
    if (action == "saveReplyMessageForPhone")
        return saveReply(paras, device);
    if (action == "deleteDubbingMessageForPhone")
        return deleteMessage(paras, device);
    if (action == "dubbingDsListMonthForPhone")
        return {{"result", 1}, {"data", ranked("monthTop", paras)}};
    if (action == "dubbingDsListHistoryForPhone")
        return {{"result", 1}, {"data", ranked("historyTop", paras)}};
    if (action == "dubbingDsListBestForPhone")
        return {{"result", 1}, {"data", ranked("best", paras)}};
    if (action == "dsListNewestPageForPhone")
        return {{"result", 1}, {"data", newest(paras)}};
    if (action == "ifHasPraiseTodayForPhone")
        return praise(paras);
    if (action == "dubbingShareForPhone")
        return share(paras);
    if (action == "queryHisVoiceForPhone")
        return {{"result", 1}, {"data", matching("dubbingUserId", parameter(paras, 0), "", parameter(paras, 2))}};
    // The fourth parameter is the dubber to leave out and the third the offset, so they are handed
    // over in swapped order.
    if (action == "querySameVoiceForPhone")
        return {{"result", 1},
                {"data", matching("dubbingInfoId", parameter(paras, 0), parameter(paras, 3), parameter(paras, 2))}};
    if (action == "findDubbingRecordForPhone") {
        const json* item = work(parameter(paras, 0));
        // The single work is wrapped in an array, since "data" is a list in this reply.
        return item ? json{{"result", 1}, {"data", json::array({shown(*item)})}} : json{{"result", 0}};
    }
    if (action == "dubbingTranscodingForPhone") {
        const json* item = work(parameter(paras, 0));
        return item ? json{{"result", 1}, {"data", shown(*item).value("videoUrl", "")}} : json{{"result", 0}};
    }
    // Reached by findAllShareFriendForPhone, the one registered action without a branch above.
    return {{"result", 1}, {"data", data_.value("classmates", json::array())}};
}

// The pointer leads into `data_`, so it is good only while the lock is held and "works" is not
// resized. Null means that no work has the id.
const json* DubbingSite::work(const std::string& id) const
{
    for (const json& item : data_["works"])
        if (text(item.value("id", json())) == id)
            return &item;
    return nullptr;
}

json DubbingSite::shown(const json& item) const
{
    json copy = item;
    const std::string base = base_ ? base_() : std::string();
    // Only the work's own string values are rewritten; texts nested in objects or arrays stay as
    // they are. The stored record keeps its "${base}".
    for (auto& [key, value] : copy.items())
        if (value.is_string())
            value = replaced(value.get<std::string>(), "${base}", base);
    // A work with comments here counts them.
    const std::string id = text(item.value("id", json()));
    // `contains` comes first because a const lookup of an absent key is not allowed. A work
    // without an entry keeps the "messageNum" of its record, while an emptied list gives 0.
    if (data_["comments"].contains(id) && data_["comments"][id].is_array())
        copy["messageNum"] = data_["comments"][id].size();
    return copy;
}

json DubbingSite::ranked(const char* list, const json& paras) const
{
    json works = json::array();
    // Ids without a work are dropped before the slice is cut, so they take no place in the count.
    // From [5, 9, 7] with 9 unknown, begin 1 and length 1 give work 7.
    for (const json& id : data_.value(list, json::array()))
        if (const json* item = work(text(id)))
            works.push_back(shown(*item));
    return slice(works, number(parameter(paras, 1), 0), number(parameter(paras, 2), 10));
}

json DubbingSite::matching(const char* key, const std::string& value, const std::string& otherThanDubber,
                           const std::string& offset) const
{
    json works = json::array();
    for (const json& item : data_["works"])
        if (text(item.value(key, json())) == value &&
            (otherThanDubber.empty() || text(item.value("dubbingUserId", json())) != otherThanDubber))
            works.push_back(shown(item));
    return slice(works, number(offset, 0), kSlice);
}

json DubbingSite::newest(const json& paras) const
{
    json works = json::array();
    for (const json& item : data_["works"])
        works.push_back(shown(item));
    // The times are compared as text, which is also their order in time as long as they are
    // written from year down to second. Equal times keep the file's order, and works without a
    // time come last.
    std::stable_sort(works.begin(), works.end(), [](const json& a, const json& b) {
        return a.value("createTime", "") > b.value("createTime", "");
    });
    // Pages count from 1, and a 0 is raised to 1 so that `page - 1` cannot wrap. Page 2 of size 10
    // begins at index 10.
    const std::size_t page = std::max<std::size_t>(number(parameter(paras, 1), 1), 1);
    const std::size_t size = number(parameter(paras, 2), 10);
    return slice(works, (page - 1) * size, size);
}

json DubbingSite::praise(const json& paras)
{
    const std::string pupil = parameter(paras, 0), id = parameter(paras, 1);
    // The set's own refusal of duplicates is the check: the first insert of pupil, work and day
    // succeeds, a repeat gives 2. The day is part of the key, so the next local day makes a new
    // one and nothing has to be reset.
    if (!praisedToday_.insert(pupil + "|" + id + "|" + today()).second)
        return {{"result", 2}};
    for (json& item : data_["works"]) {
        if (text(item.value("id", json())) != id)
            continue;
        // The count may be stored as a number or as text: "12" is read as 12 and stored back as
        // the number 13. Text without a number counts as 0.
        const json count = item.value("praiseNum", json(0));
        item["praiseNum"] = (count.is_number() ? count.get<long long>() : number(text(count), 0)) + 1;
    }
    return {{"result", 1}};
}

json DubbingSite::share(const json& paras) const
{
    const fs::path kept = folder_ / "received" / "dubbing";
    const json record = {{"studentIds", parameter(paras, 0)}, {"dubbingUserId", parameter(paras, 1)},
                         {"content", parameter(paras, 2)},    {"cname", parameter(paras, 3)},
                         {"userId", parameter(paras, 4)},     {"userName", parameter(paras, 5)},
                         {"dubbingRecoedId", parameter(paras, 6)}};
    // The line is appended only when the folder could be made, and a failure of either gives
    // "result" 0. Bytes that are no valid UTF-8 are replaced, since `dump` would otherwise throw
    // on them.
    const bool written = StateFile::makeFolder(kept) &&
                         StateFile::append(kept / "shares.jsonl", record.dump(-1, ' ', false, json::error_handler_t::replace));
    return {{"result", written ? 1 : 0}};
}

json DubbingSite::comments(const json& paras) const
{
    json page = json::array();
    const std::string work = parameter(paras, 0);
    if (!data_["comments"].contains(work))
        return page;
    for (const json& item : data_["comments"][work]) {
        json shown = listed(item);
        // A comment that does not name its work gets the number of the key it is listed under.
        shown["dubbingRecoedId"] = item.value("dubbingRecoedId", json(number(work, 0)));
        // Taken from the stored item, because `listed` has already removed the replies from the
        // copy.
        shown["replayto"] = item.value("replies", json::array()).empty() ? 0 : -2;
        page.push_back(shown);
    }
    // Page 2 with size 6 starts at index 6. The order is that of the stored list, which
    // `saveComment` keeps newest first by inserting at the front.
    const std::size_t index = std::max<std::size_t>(number(parameter(paras, 2), 1), 1);
    const std::size_t size = number(parameter(paras, 3), kSlice);
    return slice(page, (index - 1) * size, size);
}

// The pointer leads into the stored list, so no comment may be inserted or erased while it is in
// use.
json* DubbingSite::comment(const std::string& id)
{
    for (auto& [work, list] : data_["comments"].items())
        for (json& item : list)
            if (text(item.value("id", json())) == id)
                return &item;
    return nullptr;
}

json DubbingSite::replies(const json& paras) const
{
    json list = json::array();
    // The request names only the parent comment, not its work, so the lists of all works are
    // searched.
    for (const auto& [work, items] : data_["comments"].items())
        for (const json& item : items)
            if (text(item.value("id", json())) == parameter(paras, 0))
                for (const json& reply : item.value("replies", json::array()))
                    list.push_back(listed(reply));
    return list;
}

json DubbingSite::newMessage(const json& paras, const std::string& device)
{
    const std::string sender = parameter(paras, 2);
    std::string classRoom;
    // The request brings no class, so it is taken from comments the same sender has in the
    // document; the last match wins. Replies are not searched, and a sender without a comment gets
    // an empty class.
    for (const auto& [work, items] : data_["comments"].items())
        for (const json& item : items)
            if (text(item.value("senderId", json())) == sender)
                classRoom = item.value("classRoom", "");
    // Drawing the id advances the counter, so call this once for each message to be stored.
    return {{"id", nextMessageId_++},
            {"content", parameter(paras, 1)},
            {"senderId", number(sender, 0)},
            {"senderName", parameter(paras, 3)},
            {"classRoom", classRoom},
            {"createTime", now("%Y-%m-%d %H:%M:%S")},
            {"isPrivacy", ""},
            {"device", device}};
}

json DubbingSite::saveComment(const json& paras, const std::string& device)
{
    const std::string work = parameter(paras, 5);
    json message = newMessage(paras, device);
    message["dubbingRecoedId"] = number(work, 0);
    keep("saveCommentsForPhone", message);
    // For a work's first comment the lookup creates a null entry, which the next step turns into
    // an array before the insert.
    json& list = data_["comments"][work];
    if (!list.is_array())
        list = json::array();
    list.insert(list.begin(), message);
    return {{"result", 1}};
}

json DubbingSite::saveReply(const json& paras, const std::string& device)
{
    // Looked up before the message is made, so a reply to an unknown comment uses up no id and
    // leaves no line. The pointer stays valid below, as neither `newMessage` nor `keep` changes
    // the comments.
    json* parent = comment(parameter(paras, 6));
    if (!parent)
        return {{"result", 0}};
    json message = newMessage(paras, device);
    message["dubbingRecoedId"] = number(parameter(paras, 5), 0);
    message["receiverId"] = number(parameter(paras, 4), 0);
    message["receiverName"] = parameter(paras, 8);
    message["parentId"] = idOf(*parent);
    keep("saveReplyMessageForPhone", message);
    if (!parent->contains("replies") || !(*parent)["replies"].is_array())
        (*parent)["replies"] = json::array();
    (*parent)["replies"].push_back(message);
    return {{"result", 1}};
}

json DubbingSite::deleteMessage(const json& paras, const std::string& device)
{
    const std::string id = parameter(paras, 0);
    // A record without a writer may be deleted from any device, otherwise the two device texts
    // must be equal.
    const auto mayDelete = [&](const json& message) {
        const std::string writer = message.value("device", "");
        return writer.empty() || writer == device;
    };
    for (auto& [work, list] : data_["comments"].items()) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            // A comment is tested before its replies, and erasing it takes its nested replies
            // along. The method returns right after an erase, so the invalidated iterators are not
            // used again.
            if (text(it->value("id", json())) == id) {
                if (!mayDelete(*it))
                    return {{"result", 0}};
                keep("deleteDubbingMessageForPhone", {{"messageId", id}, {"device", device}});
                list.erase(it);
                return {{"result", 1}};
            }
            // This lookup adds a null "replies" to a comment that has none. That does no harm to
            // the readers: null counts as empty in `comments` and yields nothing in `replies`, and
            // `saveReply` replaces it with an array.
            json& replies = (*it)["replies"];
            if (!replies.is_array())
                continue;
            for (auto reply = replies.begin(); reply != replies.end(); ++reply)
                if (text(reply->value("id", json())) == id) {
                    if (!mayDelete(*reply))
                        return {{"result", 0}};
                    keep("deleteDubbingMessageForPhone", {{"messageId", id}, {"device", device}});
                    replies.erase(reply);
                    return {{"result", 1}};
                }
        }
    }
    return {{"result", 0}};
}

void DubbingSite::keep(const std::string& action, const json& record) const
{
    const fs::path kept = folder_ / "received" / "dubbing";
    // The action is added to a copy, so it appears in the file but not in the message held in
    // memory. A failed write is only logged, and the caller's change still takes effect.
    json line = record;
    line["action"] = action;
    if (!StateFile::makeFolder(kept) ||
        !StateFile::append(kept / "comments.jsonl", line.dump(-1, ' ', false, json::error_handler_t::replace)))
        log_(action + ": the record could not be written");
}

SchoolServer::Reply DubbingSite::sharePage(const SchoolServer::Request& request)
{
    std::lock_guard lock(mutex_);
    const json* item = work(queryValue(request.query, "reid"));
    log_(std::string("GET ") + kSharePagePath + (item ? " 200" : " 404"));
    if (!item)
        return {404, "no such work"};
    // The names come from the data file and are put into markup, so they are escaped first;
    // otherwise a '<' in a title would be read as a tag.
    const std::string film = MarkupText::escaped(text(item->value("cname", json())));
    const std::string dubber = MarkupText::escaped(text(item->value("realName", json())));
    SchoolServer::Reply page{200, "<!DOCTYPE html><html lang=\"zh\"><head><meta charset=\"utf-8\"><title>" + film +
                                      "</title></head><body><h1>《" + film + "》</h1><p>" + dubber +
                                      " 的配音作品</p></body></html>"};
    page.contentType = "text/html; charset=utf-8";
    return page;
}

}  // namespace schoolserver
