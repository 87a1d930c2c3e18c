/*
 * Stores the time of an answer in the user defaults as decimal text and compares it with the clock
 * to decide whether the hint is due.
 */
#include "practice/ManualModeHint.h"

#include "core/AppClock.h"
#include "platform/foundation/UserDefaults.h"

#include <charconv>

namespace practice {

namespace {

long secondsNow()
{
    return static_cast<long>(AppClock::now().secondsSince1970);
}

}  // namespace

std::string ManualModeHint::currentTime()
{
    return std::to_string(secondsNow());
}

bool ManualModeHint::isDue(const fnd::UserDefaults& defaults)
{
    long answered = kNeverAnswered;
    if (defaults.contains(kKey)) {
        const std::string text = defaults.string(kKey);
        // Text that does not parse leaves this 0, which makes the hint due at any present-day
        // time.
        answered = 0;
        std::from_chars(text.data(), text.data() + text.size(), answered);
    }
    return secondsNow() - answered > kQuietSeconds;
}

void ManualModeHint::saveDate(fnd::UserDefaults& defaults)
{
    defaults.setValue(kKey, currentTime());
    defaults.synchronize();
}

}  // namespace practice
