#include "engines/assessment/PeriodicityCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engines/assessment/ChainScope.h"

namespace assess {
namespace {

// The periodicity as first written: the whole signal smoothed into a copy, then each window's best
// autocorrelation after its first dip.
int32_t literalHighCorr(ConstIntVector x, int32_t a) {
    const int32_t n = IntVectorSize(x);
    std::vector<int32_t> v(x, x + n + 1);
    for (int32_t i = 2; i <= n - 3; ++i) v[i] = (x[i] + (x[i - 1] >> 1) + (x[i + 1] >> 1)) >> 1;
    int32_t total = 0, counted = 0;
    for (int32_t position : {a, a + 120, a + 240}) {
        if (position - 120 > 0 && position + 136 < n) {
            int32_t low = 256, best = -100;
            for (int32_t lag = 15; lag <= 99; ++lag) {
                const int32_t r = PeriodicityCheck::ComputeAutoCorrelation1(v.data() + position - 120, 256, lag);
                if (low < 0) best = std::max(best, r);
                low = std::min(low, r);
            }
            total += best;
            ++counted;
        } else {
            total += -100;
        }
    }
    return counted == 0 ? 0 : total / counted;
}

// Voiced-like signals (a pitch with harmonics and noise) and plain noise, at positions where all,
// some or none of the three windows fit, up to the signal's first and last samples.
TEST(PeriodicityCheckTest, HighCorrelationEqualsTheWholeSignalSmoothedFirst) {
    ChainScope scope;
    for (const int32_t n : {300, 500, 2000}) {
        for (const double pitch : {0.0, 110.0, 230.0}) {
            IntVector x = CreateIntVector(n);
            std::uint32_t seed = 7 + n;
            for (int32_t i = 1; i <= n; ++i) {
                seed = seed * 1664525u + 1013904223u;
                const double t = i / 8000.0;
                const double voice = pitch == 0 ? 0 : 9000 * std::sin(2 * M_PI * pitch * t) + 4000 * std::sin(6 * M_PI * pitch * t);
                x[i] = (static_cast<int32_t>(voice) + static_cast<int32_t>(seed >> 20) - 2048) * 32;
            }
            for (const int32_t a : {-500, 0, 100, 121, 122, n / 2, n - 376, n - 377, n - 137, n - 136, n, n + 300}) {
                SCOPED_TRACE(::testing::Message() << "n " << n << " pitch " << pitch << " at " << a);
                EXPECT_EQ(PeriodicityCheck::computehighcorr(x, a), literalHighCorr(x, a));
            }
            FreeIntVector(x);
        }
    }
}

}  // namespace
}  // namespace assess
