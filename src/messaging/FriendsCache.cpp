/*
 * Keeps the friend list and a list of pending deletions in user defaults, converting between JSON
 * and archive values on the way. rewrite replaces the whole friend cache and then announces it,
 * while all and record read it back from the defaults at each call. The pending deletions are
 * stored under their own key and change without a notification.
 */
#include "messaging/FriendsCache.h"

#include "messaging/AccountDefaults.h"
#include "messaging/MessagingNotifications.h"
#include "core/ReplyValue.h"
#include "platform/foundation/NotificationCenter.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

using nlohmann::json;

// A JSON value as user defaults keep it; null (and what holds only null) reads as nil.
fnd::ArchiveValue kept(const json& value)
{
    // Containers are converted recursively and nil elements left out, so {"a":1,"b":null} keeps
    // just "a" and [1,null,2] becomes [1,2], with later elements moving up.
    switch (value.type()) {
    case json::value_t::object: {
        fnd::ArchiveDictionary dictionary;
        for (const auto& [key, element] : value.items())
            if (auto one = kept(element); !one.isNil()) dictionary[key] = std::move(one);
        return fnd::ArchiveValue(std::move(dictionary));
    }
    case json::value_t::array: {
        fnd::ArchiveArray array;
        for (const json& element : value)
            if (auto one = kept(element); !one.isNil()) array.push_back(std::move(one));
        return fnd::ArchiveValue(std::move(array));
    }
    case json::value_t::string: return fnd::ArchiveValue(value.get<std::string>());
    case json::value_t::boolean: return fnd::ArchiveValue(value.get<bool>());
    case json::value_t::number_integer:
    // Both integer kinds share one signed 64-bit form, so an unsigned number reads back as signed.
    case json::value_t::number_unsigned: return fnd::ArchiveValue(value.get<std::int64_t>());
    case json::value_t::number_float: return fnd::ArchiveValue(value.get<double>());
    default: return {};
    }
}

json read(const fnd::ArchiveValue& value)
{
    return std::visit(
        [](const auto& stored) -> json {
            using T = std::decay_t<decltype(stored)>;
            // The branches are chosen at compile time for each stored type, since the containers
            // need recursion and the scalars convert directly. Any kind not named here reads as
            // null.
            if constexpr (std::is_same_v<T, fnd::ArchiveDictionary>) {
                json object = json::object();
                for (const auto& [key, element] : stored) object[key] = read(element);
                return object;
            } else if constexpr (std::is_same_v<T, fnd::ArchiveArray>) {
                json array = json::array();
                for (const auto& element : stored) array.push_back(read(element));
                return array;
            } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::int64_t> ||
                                 std::is_same_v<T, double> || std::is_same_v<T, std::string>) {
                return stored;
            } else {
                return nullptr;
            }
        },
        value.storage());
}

} // namespace

void FriendsCache::rewrite(const json& friends)
{
    // Starting from an empty object means friends missing from the new list disappear, and input
    // that is not an array clears the cache. Records without "userId" are skipped; for a repeated
    // id the last record wins.
    json cache = json::object();
    if (friends.is_array())
        for (const json& record : friends)
            if (record.is_object() && record.contains("userId"))
                cache[ReplyValue::text(record, "userId")] = record;
    defaults_.setValue(AccountDefaults::kFriends, kept(cache));
    // Posted after the store, so an observer that reads the cache in response finds the new
    // friends.
    fnd::NotificationCenter::defaultCenter().post(MessagingNotifications::kFriendsCacheChanged);
}

json FriendsCache::all() const
{
    json cache = read(defaults_.value(AccountDefaults::kFriends));
    // With nothing stored, or something other than a dictionary, callers still get an object they
    // can search.
    return cache.is_object() ? cache : json::object();
}

json FriendsCache::record(const std::string& userId) const
{
    const json cache = all();
    const auto found = cache.find(userId);
    // An unknown friend gives null rather than an empty object, so a caller can tell the two
    // apart. The whole cache is converted for each lookup.
    return found != cache.end() && found->is_object() ? *found : json();
}

std::vector<std::string> FriendsCache::pendingDeletions() const
{
    std::vector<std::string> pending;
    // The stored value is held in a local so that it outlives the loop over its array.
    const fnd::ArchiveValue stored = defaults_.value(kPendingDeletions);
    for (const auto& value : stored.asArray()) pending.push_back(value.toString());
    return pending;
}

void FriendsCache::addPendingDeletion(const std::string& userId)
{
    auto pending = pendingDeletions();
    // An id is listed once; adding it again returns without writing.
    if (std::find(pending.begin(), pending.end(), userId) != pending.end()) return;
    pending.push_back(userId);
    defaults_.setValue(kPendingDeletions, kept(json(pending)));
}

void FriendsCache::removePendingDeletion(const std::string& userId)
{
    auto pending = pendingDeletions();
    // std::remove moves the kept ids forward and returns the new end; if that is still the old
    // end, the id was not listed and nothing is written.
    const auto end = std::remove(pending.begin(), pending.end(), userId);
    if (end == pending.end()) return;
    pending.erase(end, pending.end());
    // Removing the last id stores nil instead of an empty array.
    defaults_.setValue(kPendingDeletions, pending.empty() ? fnd::ArchiveValue() : kept(json(pending)));
}
