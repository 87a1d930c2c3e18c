#include "engines/assessment/frontend/PeriodicityCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <utility>
#include <cstdint>
#include <vector>

#include "engines/assessment/memory/ChainScope.h"

namespace assess {
namespace periodicity_check_test {

int64_t literalRoot(int64_t x) {
    auto r = static_cast<int64_t>(std::sqrt(static_cast<long double>(x)));
    while (r * r > x) --r;
    while ((r + 1) * (r + 1) <= x) ++r;
    return x - r * r > r ? r + 1 : r;  // to the nearest integer
}

// The normalised autocorrelation as first written: mean and crossings taken at every lag.
int32_t literalCorrelation(const int32_t* p, int32_t length, int32_t lag) {
    int64_t sum = 0;
    for (int32_t j = 1; j < length; ++j) sum += p[j];
    const auto m = static_cast<int32_t>(sum / (length - 1));
    int32_t crossings = 0;
    for (int32_t j = 1; j < length; ++j) {
        const int32_t a = p[j - 1] - m, b = p[j] - m;
        if ((a < 0 && 0 <= b) || (a > 0 && 0 >= b)) ++crossings;
    }
    int64_t A = 0, B = 0, X = 0;
    for (int32_t k = 0; k < length / 2; ++k) {
        const int64_t u = p[lag + k] - m, w = p[k] - m;
        A += (u * u) >> 8;
        B += (w * w) >> 8;
        X += (w * u) >> 8;
    }
    const int64_t product = (A >> 16) * (B >> 16);
    const int64_t root = product > 0 ? literalRoot(product) : 0;
    const auto r = static_cast<int32_t>(root > 0 ? X / root : 65537);
    return crossings <= 4 ? 0 : crossings <= 7 ? 52 : r;
}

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
                const int32_t r = literalCorrelation(v.data() + position - 120, 256, lag);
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

// Windows with few mean crossings (a slow ramp, a step, a square wave) and many (drawn), at every lag.
TEST(PeriodicityCheckTest, AutocorrelationEqualsItsLiteralFormAtEveryLag) {
    std::mt19937 draw(3);
    const std::vector<std::pair<const char*, std::function<int32_t(int32_t)>>> windows = {
        {"ramp", [](int32_t k) { return k * 1000; }},
        {"step", [](int32_t k) { return k < 128 ? -5000 : 5000; }},
        {"square", [](int32_t k) { return (k / 40) % 2 ? 7000 : -7000; }},
        {"drawn", [&](int32_t) { return static_cast<int32_t>(draw() >> 10) - (1 << 21); }},
        {"drawn large", [&](int32_t) { return static_cast<int32_t>(draw()) >> 9; }},  // products within int64
    };
    for (const auto& [name, value] : windows) {
        int32_t p[256];
        for (int32_t k = 0; k < 256; ++k) p[k] = value(k);
        for (int32_t lag = 0; lag <= 128; ++lag)
            ASSERT_EQ(PeriodicityCheck::ComputeAutoCorrelation1(p, 256, lag), literalCorrelation(p, 256, lag))
                << name << " lag " << lag;
    }
}

}  // namespace periodicity_check_test
}  // namespace assess
