/*
 * Counts failed logins per account and per address, and refuses further checks while either is
 * paused. A caller asks allows first, then reports failed or succeeded. One mutex guards both
 * maps, and the private helpers rely on it being held.
 */
#include "schoolserver/LoginThrottle.h"

#include <algorithm>

namespace schoolserver {

using TimePoint = std::chrono::steady_clock::time_point;

bool LoginThrottle::paused(const Counts& counts, const std::string& key, TimePoint now)
{
    const auto found = counts.find(key);
    return found != counts.end() && now < found->second.pausedUntil;
}

bool LoginThrottle::allows(const std::string& account, const std::string& address)
{
    std::lock_guard lock(mutex_);
    const TimePoint now = clock_();
    return !paused(accounts_, account, now) && !paused(addresses_, address, now);
}

void LoginThrottle::add(Counts& counts, const std::string& key, int free, std::chrono::seconds longest, TimePoint now)
{
    if (!counts.count(key) && counts.size() >= kMaxKeys) {
        for (auto it = counts.begin(); it != counts.end();)
            it = now - it->second.last > kMemory ? counts.erase(it) : std::next(it);
        // The sweep may have freed nothing. A key that was never paused keeps the default time
        // point, so it is dropped before one whose pause is running.
        if (counts.size() >= kMaxKeys)
            counts.erase(std::min_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                return a.second.pausedUntil < b.second.pausedUntil;
            }));
    }
    Count& count = counts[key];
    if (count.failures > 0 && now - count.last > kMemory)
        count = {};
    count.last = now;
    const int over = ++count.failures - free;
    if (over <= 0)
        return;
    // With 5 free failures the 6th pauses for 1 second, the 10th for 16, and the 16th for 1024 cut
    // to 900. Past 20 the shift is skipped, since a growing count would overflow it.
    const std::chrono::seconds pause = over > 20 ? longest : std::min<std::chrono::seconds>(
                                                                 std::chrono::seconds(1LL << (over - 1)), longest);
    count.pausedUntil = now + pause;
}

void LoginThrottle::failed(const std::string& account, const std::string& address)
{
    std::lock_guard lock(mutex_);
    const TimePoint now = clock_();
    add(accounts_, account, kFreeAccountFailures, kLongestAccountPause, now);
    add(addresses_, address, kFreeAddressFailures, kLongestAddressPause, now);
}

void LoginThrottle::succeeded(const std::string& account)
{
    std::lock_guard lock(mutex_);
    // The address keeps its count, so one good login does not clear failures on other accounts.
    accounts_.erase(account);
}

}  // namespace schoolserver
