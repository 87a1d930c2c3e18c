/*
 * Compares SignalLevels with plain reference versions of the same arithmetic, and demands equality
 * to the last bit. Sample lists run through both sides: normalised and the energy test copy them
 * into an IntVector for the engine, while normalisedByIntegers and energiesFrameByFrame work on
 * the std::vector directly. The tests open a ChainScope before they create an IntVector.
 */
#include "engines/assessment/memory/ChainScope.h"
#include "engines/assessment/frontend/SignalLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace assess {
namespace signal_levels_test {

// The normalisation as one integer division a sample.
std::vector<int32_t> normalisedByIntegers(const std::vector<int32_t>& samples, int32_t level) {
    // This is half the level, rounded down, so level 1 gives 0 just as level 0 does, and level -9
    // gives -5.
    const int64_t divisor = (static_cast<int64_t>(level) * 16) >> 5;
    std::vector<int32_t> out;
    // The result is x / divisor in units of 2^20. A quotient too large for 32 bits keeps its low
    // 32 bits, and the engine has to match that as well.
    for (int32_t x : samples)
        out.push_back(divisor == 0 ? 0 : static_cast<int32_t>(((static_cast<int64_t>(x) << 30) / divisor) >> 10));
    return out;
}

std::vector<int32_t> normalised(const std::vector<int32_t>& samples, int32_t level) {
    IntVector x = CreateIntVector(static_cast<int32_t>(samples.size()));
    // An IntVector keeps its length in slot 0 and its values from slot 1 on.
    std::copy(samples.begin(), samples.end(), x + 1);
    SignalLevels::normalise(x, level);
    std::vector<int32_t> out(x + 1, x + 1 + samples.size());
    FreeIntVector(x);
    return out;
}

// Drawn samples within +-limit, with the limit's own edges and quotients next to whole numbers.
std::vector<int32_t> samplesWithin(int32_t limit, int32_t level, std::mt19937& random) {
    std::uniform_int_distribution<int32_t> draw(-limit, limit);
    std::vector<int32_t> samples{0, 1, -1, limit, -limit, limit - 1, -limit + 1};
    const int64_t divisor = std::max<int64_t>((static_cast<int64_t>(level) * 16) >> 5, 1);
    for (int32_t k = 1; k < 50; ++k) {  // quotients next to k
        // Solves x * 2^30 / divisor = k for x, rounded down, since rounding errors show first
        // where the quotient passes a whole number. At level INT32_MAX the divisor is 2^30 - 1, so
        // k = 3 gives x = 2 and the values 1, 2 and 3 are added.
        const int64_t x = k * divisor >> 30;
        for (int64_t near : {x - 1, x, x + 1})
            if (near >= -limit && near <= limit) samples.push_back(static_cast<int32_t>(near));
    }
    for (int k = 0; k < 4000; ++k) samples.push_back(draw(random));
    return samples;
}

TEST(SignalLevels, NormaliseEqualsOneIntegerDivisionASample) {
    ChainScope scope;
    std::mt19937 random(46);
    struct Case {
        int32_t limit;  // largest magnitude of the samples: below 2^22 the quick form, else the integer one
        int32_t level;
    };
    // The pairs sit on both sides of 2^22. Levels 1 and 0 give a zero divisor and so all zeros,
    // and the negative levels flip the sign of the result.
    const Case cases[] = {{(1 << 22) - 1, 2},     {(1 << 22) - 1, 3},          {(1 << 22) - 1, 1234567},
                          {(1 << 22) - 1, INT32_MAX}, {(1 << 21), 80000},       {32767 * 32, 5000},
                          {1 << 22, 2},            {INT32_MAX, 40000},         {INT32_MAX, INT32_MAX},
                          {1000, 1},               {1000, 0},                  {1000, -9},
                          {(1 << 22) - 1, -4000}};
    for (const Case& c : cases) {
        const std::vector<int32_t> samples = samplesWithin(c.limit, c.level, random);
        EXPECT_EQ(normalised(samples, c.level), normalisedByIntegers(samples, c.level))
            << "limit " << c.limit << " level " << c.level;
    }
}

// The frame energies as first written: every frame's magnitudes summed anew.
std::vector<int32_t> energiesFrameByFrame(const std::vector<int32_t>& samples, int32_t length, int32_t shift) {
    const auto n = static_cast<int32_t>(samples.size());
    // Rounds up so that a remainder gets a frame of its own: with frames of 200 every 80, 200
    // samples make one frame and 201 make two.
    const int32_t frames = n <= length ? 1 : 1 + (n - length + shift - 1) / shift;
    std::vector<int32_t> e;
    int32_t top = 0;
    for (int32_t f = 0; f < frames; ++f) {
        int64_t sum = 0;
        for (int32_t i = shift * f; i < std::min(n, shift * f + length); ++i) sum += std::abs(samples[i]);
        // A frame cut short by the end of the samples is still divided by the full length, so its
        // energy comes out lower.
        e.push_back(static_cast<int32_t>(sum / length));
        top = std::max(top, e.back());
    }
    // Silence would otherwise divide by zero below; with 1 the energies stay 0.
    if (top == 0) top = 1;
    // Scales the loudest frame to 2^25 >> 10 = 32768 and the others in proportion, so a frame half
    // as loud gets 16384.
    for (int32_t& v : e) v = static_cast<int32_t>(((static_cast<int64_t>(v) << 25) / top) >> 10);
    return e;
}

TEST(SignalLevels, FrameEnergiesEqualTheFrameByFrameSums) {
    ChainScope scope;
    std::mt19937 random(80);
    std::uniform_int_distribution<int32_t> draw(-(1 << 22), 1 << 22);
    struct Case {
        int32_t samples, length, shift;
    };
    // The sample counts 199, 200 and 201 surround one full frame. The shifts cover frames that
    // overlap, that meet exactly (10 and 10) and that leave gaps (5 every 15).
    for (const Case& c : {Case{45000, 200, 80}, Case{200, 200, 80}, Case{199, 200, 80}, Case{201, 200, 80},
                          Case{1, 200, 80}, Case{1000, 7, 3}, Case{999, 10, 10}, Case{500, 5, 15}, Case{83, 12, 8}}) {
        std::vector<int32_t> samples(static_cast<size_t>(c.samples));
        for (int32_t& s : samples) s = draw(random);
        IntVector x = CreateIntVector(c.samples);
        std::copy(samples.begin(), samples.end(), x + 1);
        IntVector e = SignalLevels::CalcIntEnergy_new_SP(x, c.length, c.shift);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(std::vector<int32_t>(e + 1, e + 1 + e[0]), energiesFrameByFrame(samples, c.length, c.shift))
            << c.samples << " samples, frames of " << c.length << " every " << c.shift;
        FreeIntVector(e);
        FreeIntVector(x);
    }
}

}  // namespace signal_levels_test
}  // namespace assess
