/*
 * Paces requests by key, storing only when each key is paid back.
 */
#include "schoolserver/Budget.h"

#include <algorithm>

namespace schoolserver {

std::chrono::steady_clock::duration Budget::wait(const std::string& key, TimePoint now)
{
    const PaidBack* kept = paidBack_.find(key, now);
    if (!kept)
        return std::chrono::steady_clock::duration::zero();
    // Burst 3, gap 10 s: three spends at 0 give 30, so wait 30 - 20 = 10 s.
    return std::max(kept->at - (burst_ - 1) * gap_ - now, std::chrono::steady_clock::duration::zero());
}

void Budget::spend(const std::string& key, TimePoint now)
{
    PaidBack& kept = paidBack_.at(key, now);
    kept.at = std::max(kept.at, now) + gap_;
}

}  // namespace schoolserver
