/*
 * Maps a score to its band by integer division: 62 gives 2 and 90 gives 8.
 */
#include "core/ScoreBand.h"

int scoreHundredToTen(std::int64_t score) {
    if (score > 100 || score < 56) return 0;
    if (score <= 80) return static_cast<int>((score - 56) / 5 + 1);
    return static_cast<int>((score - 81) / 4 + 6);
}
