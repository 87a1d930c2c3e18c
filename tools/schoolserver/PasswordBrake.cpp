/*
 * Keeps a failure count for each key, with real accounts and unknown names in separate tables
 * under one mutex. A request calls admit first, and only when that returns zero checks the
 * password and reports failed or succeeded.
 */
#include "schoolserver/PasswordBrake.h"

#include <algorithm>

namespace schoolserver {

using TimePoint = std::chrono::steady_clock::time_point;

std::string PasswordBrake::key(const std::string& domainId, const std::string& userName)
{
    return domainId + "/" + userName;
}

std::string PasswordBrake::deviceKey(const std::string& accountKey, const std::string& device)
{
    return accountKey + "\n" + device;
}

void PasswordBrake::setClock(Clock clock)
{
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

void PasswordBrake::count(Count& count, TimePoint now)
{
    count.last = now;
    const int over = ++count.failures - kFreeFailures;
    if (over <= 0)
        return;
    const std::chrono::seconds pause =
        over > 20 ? kLongestPause : std::min<std::chrono::seconds>(std::chrono::seconds(1LL << (over - 1)), kLongestPause);
    count.pausedUntil = now + pause;
}

std::chrono::seconds PasswordBrake::admit(const std::string& key, bool known)
{
    std::lock_guard lock(mutex_);
    const TimePoint now = clock_();
    Count* found = table(known).find(key, now);
    if (!found || now >= found->pausedUntil)
        return std::chrono::seconds(0);
    // Counting comes before the wait is computed, so the answer includes the new pause: after a
    // 6th failure pauses for 1 second, a request within it becomes the 7th and is told 2.
    count(*found, now);
    return BrakeTable<Count>::roundedUp(found->pausedUntil - now);
}

void PasswordBrake::failed(const std::string& key, bool known)
{
    std::lock_guard lock(mutex_);
    const TimePoint now = clock_();
    count(table(known).at(key, now), now);
}

void PasswordBrake::succeeded(const std::string& key)
{
    std::lock_guard lock(mutex_);
    // The caller does not say which table holds the key, so both are cleared.
    accounts_.erase(key);
    strangers_.erase(key);
}

}  // namespace schoolserver
