#include "schoolserver/PasswordBrake.h"

#include <algorithm>

namespace schoolserver {

using TimePoint = std::chrono::steady_clock::time_point;

std::string PasswordBrake::key(const std::string& domainId, const std::string& userName)
{
    return domainId + "/" + userName;
}

void PasswordBrake::setClock(Clock clock)
{
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

std::chrono::seconds PasswordBrake::wait(const std::string& account)
{
    std::lock_guard lock(mutex_);
    const TimePoint now = clock_();
    const auto found = counts_.find(account);
    if (found == counts_.end() || now >= found->second.pausedUntil)
        return std::chrono::seconds(0);
    return std::chrono::ceil<std::chrono::seconds>(found->second.pausedUntil - now);
}

void PasswordBrake::makeRoom(TimePoint now)
{
    for (auto it = counts_.begin(); it != counts_.end();)
        it = now - it->second.last > kMemory ? counts_.erase(it) : std::next(it);
    if (counts_.size() >= kMaxAccounts)
        counts_.erase(std::min_element(counts_.begin(), counts_.end(), [](const auto& a, const auto& b) {
            return a.second.pausedUntil < b.second.pausedUntil;
        }));
}

void PasswordBrake::failed(const std::string& account)
{
    std::lock_guard lock(mutex_);
    const TimePoint now = clock_();
    if (!counts_.count(account) && counts_.size() >= kMaxAccounts)
        makeRoom(now);
    Count& count = counts_[account];
    if (count.failures > 0 && now - count.last > kMemory)
        count = {};
    count.last = now;
    const int over = ++count.failures - kFreeFailures;
    if (over <= 0)
        return;
    const std::chrono::seconds pause =
        over > 20 ? kLongestPause : std::min<std::chrono::seconds>(std::chrono::seconds(1LL << (over - 1)), kLongestPause);
    count.pausedUntil = now + pause;
}

void PasswordBrake::succeeded(const std::string& account)
{
    std::lock_guard lock(mutex_);
    counts_.erase(account);
}

}  // namespace schoolserver
