/*
 * Keeps two sets of ordered name pairs, one for follows and one for open requests, and works out
 * the rest from them. Friendship is not stored as such: it is the same two names present in both
 * orders, so changes to a friendship must touch both pairs. Inserting a pair twice or erasing a
 * missing one changes nothing.
 */
#include "support/im/InProcessImRoster.h"

#include <algorithm>

namespace testsupport {

void InProcessImRoster::request(const std::string& applicant, const std::string& target)
{
    requests_.insert({applicant, target});
}

bool InProcessImRoster::hasRequest(const std::string& applicant, const std::string& target) const
{
    return requests_.count({applicant, target}) > 0;
}

void InProcessImRoster::accept(const std::string& applicant, const std::string& acceptor)
{
    // Requests in both directions go, so two users who asked each other are settled by one
    // acceptance.
    requests_.erase({applicant, acceptor});
    requests_.erase({acceptor, applicant});
    follows_.insert({applicant, acceptor});
    follows_.insert({acceptor, applicant});
}

void InProcessImRoster::reject(const std::string& applicant, const std::string& rejecter)
{
    // A request the rejecter made to the applicant stays open.
    requests_.erase({applicant, rejecter});
}

void InProcessImRoster::remove(const std::string& user, const std::string& buddy)
{
    for (const Pair& pair : {Pair{user, buddy}, Pair{buddy, user}}) {
        follows_.erase(pair);
        requests_.erase(pair);
    }
}

void InProcessImRoster::forget(const std::string& user)
{
    const auto involves = [&](const Pair& pair) { return pair.first == user || pair.second == user; };
    std::erase_if(follows_, involves);
    std::erase_if(requests_, involves);
}

svc::ImFollowState InProcessImRoster::followState(const std::string& user, const std::string& buddy) const
{
    const bool following = follows_.count({user, buddy}) > 0;
    const bool followedBy = follows_.count({buddy, user}) > 0;
    if (following && followedBy) return svc::ImFollowState::Both;
    if (following) return svc::ImFollowState::Following;
    if (followedBy) return svc::ImFollowState::FollowedBy;
    return svc::ImFollowState::None;
}

std::vector<svc::ImBuddy> InProcessImRoster::of(const std::string& user) const
{
    // A set, since friends turn up twice, once per direction; the names also come out sorted.
    std::set<std::string> names;
    for (const auto& [follower, followed] : follows_) {
        if (follower == user) names.insert(followed);
        if (followed == user) names.insert(follower);
    }
    // Outgoing requests only: a request waiting for this user's answer is not listed.
    for (const auto& [applicant, target] : requests_)
        if (applicant == user) names.insert(target);
    std::vector<svc::ImBuddy> buddies;
    for (const auto& name : names) buddies.push_back({name, followState(user, name)});
    return buddies;
}

} // namespace testsupport
