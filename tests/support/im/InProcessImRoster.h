#pragma once

#include "platform/services/ImClientListener.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The subscriptions of an in-process IM server: who follows whom, and the open requests. A request
// accepted makes both follow each other (friends); one removed ends both directions.
class InProcessImRoster {
public:
    void request(const std::string& applicant, const std::string& target);
    bool hasRequest(const std::string& applicant, const std::string& target) const;
    void accept(const std::string& applicant, const std::string& acceptor);
    void reject(const std::string& applicant, const std::string& rejecter);
    void remove(const std::string& user, const std::string& buddy);
    // Forgets every subscription and request of a deleted account.
    void forget(const std::string& user);

    svc::ImFollowState followState(const std::string& user, const std::string& buddy) const;
    // The user's buddies with their follow states, and those asked but not yet answered (state None).
    std::vector<svc::ImBuddy> of(const std::string& user) const;

private:
    using Pair = std::pair<std::string, std::string>;
    std::set<Pair> follows_; // (follower, followed)
    std::set<Pair> requests_; // (applicant, target)
};

} // namespace testsupport
