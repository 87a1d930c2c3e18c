/*
 * Answers pupils' requests about people, classmates and friends from one JSON document held in
 * memory. install reads the document and registers one shared site under several actions, so each
 * request enters through answer. There one mutex covers the whole path: the pupil is signed in, a
 * change is first appended to a file, and only then does reply read or alter the document. The
 * private methods take no lock themselves and count on answer holding it. Nothing here writes the
 * changed document back to its file.
 */
#include "schoolserver/FriendsSite.h"

#include "schoolserver/AccountStore.h"
#include "schoolserver/DataSite.h"
#include "schoolserver/StateFile.h"
#include "schoolserver/SiteData.h"

#include <algorithm>

namespace schoolserver {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// reply has a branch for each of these but findPersonByKey, which is its fall-through, so an
// action added here without a branch there is answered as a search.
const char* const kActions[] = {"personalMsg", "moodSpit",   "showClassesAndTeachers", "addFriend",
                                "showMyFriends", "sendFlowers", "delFriend",             "findPersonByKey"};
// answer records these before reply runs; an action that changes the document but is not listed
// here leaves no record.
const char* const kWrites[] = {"moodSpit", "addFriend", "delFriend", "sendFlowers"};
// signedIn and keep share this index, so the parameter checked as the password is the one left out
// of the record.
constexpr std::size_t kPasswordIndex = 2;

// A missing parameter reads as empty text, and one that is not text reads as its JSON: 12 gives
// "12", null gives "null".
std::string text(const json& paras, std::size_t index)
{
    if (!paras.is_array() || paras.size() <= index) return {};
    return paras[index].is_string() ? paras[index].get<std::string>() : paras[index].dump();
}

// {'userId':7} becomes {"userId":7}. Text that still does not parse gives a discarded value, not
// an exception, so the caller has to test is_object.
json fromSingleQuoted(std::string text)
{
    std::replace(text.begin(), text.end(), '\'', '"');
    return json::parse(text, nullptr, false);
}

// Lets 3 and "3" compare as equal; unlike in text(), null becomes empty.
std::string valueText(const json& value)
{
    return value.is_string() ? value.get<std::string>() : value.is_null() ? std::string() : value.dump();
}

// A count of the profile as it was written (number or text), one up, in the same form.
json oneMore(const json& count)
{
    if (count.is_number_integer()) return count.get<std::int64_t>() + 1;
    try {
        // The text "4" becomes the text "5". Text without a leading number, or with one too large,
        // throws, and the count starts at "1".
        return std::to_string(std::stoll(valueText(count)) + 1);
    } catch (const std::exception&) {
        return "1";
    }
}

// The order of the two names does not count, so one stored pair stands for the friendship seen
// from either side.
bool isPair(const json& pair, const std::string& one, const std::string& other)
{
    return pair.is_array() && pair.size() == 2 &&
           ((pair[0] == one && pair[1] == other) || (pair[0] == other && pair[1] == one));
}

int number(const json& value)
{
    if (value.is_number_integer()) return value.get<int>();
    try {
        return std::stoi(valueText(value));
    } catch (const std::exception&) {
        return 0;
    }
}

// The match is case-sensitive and may lie anywhere in the value. An empty needle is found in any
// text, which is why reply returns early on an empty key.
bool holds(const json& person, const char* key, const std::string& needle)
{
    return person.contains(key) && valueText(person[key]).find(needle) != std::string::npos;
}

}  // namespace

// Each handler holds the shared pointer, so the site lives as long as one of them does.
std::shared_ptr<FriendsSite> FriendsSite::install(SchoolServer& server, const fs::path& folder, Log log)
{
    std::optional<json> data = SiteData::read(folder, kFileName);
    if (!data) return nullptr;
    auto site = std::make_shared<FriendsSite>(folder, std::move(*data), std::move(log));
    // The address is asked for at each use, not copied now. The server is held by reference, so it
    // must outlive the site's answers.
    site->base_ = [&server] { return server.baseUrl(); };
    for (const char* action : kActions)
        server.setHandler(action, [site](const SchoolServer::Request& request) { return site->answer(request); });
    return site;
}

FriendsSite::FriendsSite(fs::path folder, json data, Log log)
    : folder_(std::move(folder)), data_(std::move(data)), log_(log ? std::move(log) : [](const std::string&) {})
{
    // Lists that are missing or of the wrong type become empty ones, because later code loops over
    // them unchecked and areFriends indexes the const document, where a missing key is undefined
    // behaviour.
    for (const char* list : {"people", "friends"})
        if (!data_.contains(list) || !data_[list].is_array()) data_[list] = json::array();
    if (!data_.contains("teachers") || !data_["teachers"].is_object()) data_["teachers"] = json::object();
}

SchoolServer::Reply FriendsSite::answer(const SchoolServer::Request& request)
{
    // Held to the end, so recorded lines stand in the order the changes took effect and pointers
    // from person stay valid.
    std::lock_guard lock(mutex_);
    const std::optional<std::string> pupil = signedIn(request.paras);
    if (!pupil) {
        log_(request.action + ": refused");
        return {200, json({{"result", 0}}).dump()};
    }
    // The record comes before the change, so a failed write leaves memory as it was. A request
    // that reply then refuses, such as addFriend for an unknown person, has still been recorded.
    if (std::find(std::begin(kWrites), std::end(kWrites), request.action) != std::end(kWrites) &&
        !keep(request.action, request.paras)) {
        log_(request.action + ": not kept");
        return {500, "the change could not be written"};
    }
    const json answer = reply(request.action, *pupil, request.paras);
    log_(request.action + ": answered");
    return {200, answer.dump()};
}

std::optional<std::string> FriendsSite::signedIn(const json& paras) const
{
    const std::string domain = text(paras, 0), user = text(paras, 1), password = text(paras, kPasswordIndex);
    if (domain.empty() || user.empty()) return std::nullopt;
    std::optional<json> accounts = AccountStore(folder_).load();
    const json* account = accounts ? AccountStore::find(*accounts, domain, user) : nullptr;
    if (!account || !AccountStore::matches(*account, password)) return std::nullopt;
    // The id in the account's stored login reply completes the name: domain "d1" and userId 7 give
    // "d1_7", the form "people" uses.
    const json login = fromSingleQuoted(account->value("reply", ""));
    if (!login.is_object() || !login.contains("userId")) return std::nullopt;
    return domain + "_" + valueText(login["userId"]);
}

json FriendsSite::reply(const std::string& action, const std::string& pupil, const json& paras)
{
    const std::string domain = text(paras, 0);
    const json refused = {{"result", 0}};
    const json done = {{"result", 1}};
    if (action == "personalMsg") {
        // The pupil's own domain is put before the id, so people of another domain are not reached
        // this way.
        const json* found = person(domain + "_" + text(paras, 3));
        return found ? profile(*found) : refused;
    }
    if (action == "moodSpit") {
        // An account can sign in without having an entry in "people", so self may be null.
        json* self = person(pupil);
        if (!self) return refused;
        (*self)["profile"]["mood"] = text(paras, 4);
        return done;
    }
    if (action == "showClassesAndTeachers") {
        json students = json::array(), teachers = json::array();
        const json* self = person(pupil);
        // Classes are compared as text, so 3 matches "3", and the same text serves as the key into
        // "teachers".
        const std::string cls = self ? valueText(self->value("class", json())) : std::string();
        for (const json& other : data_["people"])
            if (self && other.value("userId", "") != pupil && valueText(other.value("class", json())) == cls)
                students.push_back(listed(other, pupil));
        // Indexing a missing key would add a null entry to the document, so it is tested first.
        if (data_["teachers"].contains(cls))
            for (const json& teacher : data_["teachers"][cls]) teachers.push_back(listed(teacher, pupil));
        return {{"students", students}, {"teachers", teachers}};
    }
    if (action == "addFriend" || action == "delFriend") {
        const std::string other = domain + "_" + text(paras, 3);
        // Undoing a friendship that does not exist still answers done, since setFriends then
        // changes nothing.
        if (!person(other) || other == pupil) return refused;
        setFriends(pupil, other, action == "addFriend");
        return done;
    }
    if (action == "showMyFriends") {
        json friends = json::array();
        for (const json& other : data_["people"]) {
            const std::string id = other.value("userId", "");
            if (!areFriends(pupil, id)) continue;
            friends.push_back({{"userId", id},
                               {"realname", other.value("realname", json(""))},
                               {"headUrl", based(other.value("headUrl", ""))},
                               {"sex", other.value("sex", json("1"))}});
        }
        return friends;
    }
    if (action == "sendFlowers") {
        // The receiver is parameter 4 here, not 3 as in the other actions that name a person.
        json* receiver = person(domain + "_" + text(paras, 4));
        if (!receiver) return refused;
        json& profile = (*receiver)["profile"];
        profile["flowers"] = oneMore(profile.value("flowers", json(0)));
        return done;
    }
    // findPersonByKey
    const std::string key = text(paras, 3);
    json found = json::array();
    if (key.empty()) return found;
    for (const json& other : data_["people"])
        if (other.value("userId", "") != pupil &&
            (holds(other, "realname", key) || holds(other, "alias", key) || holds(other, "userId", key)))
            found.push_back(listed(other, pupil));
    return found;
}

// The pointer leads into data_, so it is good only under the lock and while "people" is not
// resized. With duplicate ids the first entry wins.
json* FriendsSite::person(const std::string& imUserName)
{
    for (json& one : data_["people"])
        if (one.is_object() && one.value("userId", "") == imUserName) return &one;
    return nullptr;
}

json FriendsSite::listed(const json& person, const std::string& pupil) const
{
    const std::string id = person.value("userId", "");
    return {{"userId", id},
            {"alias", person.value("alias", person.value("realname", json("")))},
            {"headUrl", based(person.value("headUrl", ""))},
            {"friend", areFriends(pupil, id) ? 1 : 0}};
}

// Works on a copy, so the address filled in here never enters the document. The person's own
// headUrl and sex replace any of the same name in the profile.
json FriendsSite::profile(const json& person) const
{
    json answer = person.value("profile", json::object());
    answer["headUrl"] = based(person.value("headUrl", ""));
    answer["sex"] = number(person.value("sex", json(1)));
    return answer;
}

bool FriendsSite::areFriends(const std::string& one, const std::string& other) const
{
    const json& pairs = data_["friends"];
    return std::any_of(pairs.begin(), pairs.end(), [&](const json& pair) { return isPair(pair, one, other); });
}

// Adding twice keeps one pair; removing takes out every copy, in either order.
void FriendsSite::setFriends(const std::string& one, const std::string& other, bool friends)
{
    json& pairs = data_["friends"];
    const bool already = areFriends(one, other);
    if (friends && !already) pairs.push_back({one, other});
    if (!friends && already)
        pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [&](const json& pair) { return isPair(pair, one, other); }),
                    pairs.end());
}

bool FriendsSite::keep(const std::string& action, const json& paras) const
{
    if (folder_.empty()) return true;
    json kept = paras.is_array() ? paras : json::array();
    // The later parameters move up by one: [domain, user, password, id] is kept as [domain, user,
    // id].
    if (kept.size() > kPasswordIndex) kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(kPasswordIndex));
    const fs::path folder = folder_ / "received" / "friends";
    return StateFile::makeFolder(folder) && StateFile::append(folder / (action + ".jsonl"), kept.dump());
}

// A site built without install has no base_, and its texts keep the placeholder.
std::string FriendsSite::based(std::string text) const
{
    return base_ ? DataSite::replaced(std::move(text), "${base}", base_()) : text;
}

}  // namespace schoolserver
