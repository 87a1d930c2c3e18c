/*
 * Turns each attempt into a verdict from the failures counted before it.
 */
#include "vocabulary/SpokenAttempts.h"

SpokenAttempts::Verdict SpokenAttempts::judge(bool right, int totalScore)
{
    if (right) {
        const int points = failures_ == 0 ? 10 : failures_ == 1 ? 5 : 0;
        failures_ = 0;
        return {Outcome::Right, points};
    }
    // This failure is counted first, so a count of 3 becomes 4 and falls through.
    if (++failures_ < kAttemptsBeforeGivingUp) return {Outcome::Failed, 0};
    failures_ = 0;
    return {Outcome::GivenUp, totalScore >= 1 ? -5 : 0};
}
