// The noise added to a mean's log mel vector: every form against the addition written out from its
// polynomial fits, filter by filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <random>

#include "engines/CpuFeatures.h"
#include "engines/recogniser/asr/engine/LogAddTables.h"
#include "engines/recogniser/asr/engine/NoiseAddition.h"

namespace asr {
namespace {

constexpr int kFilters = 26;
using Vector = std::array<std::int16_t, kFilters>;

// Takes 64 bits so that a sum or product can be formed in full and saturated once, at the end.
std::int16_t clamp16(std::int64_t v) { return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767)); }

// delta times w (Q15) through a mantissa normalised to bit 30, as a 16-bit processor scales it.
std::int16_t literalScale(std::int16_t delta, std::uint16_t w) {
  if (delta == 0) return 0;
  const std::int64_t magnitude = delta < 0 ? -std::int64_t{delta} : delta;
  const int z = 31 - static_cast<int>(std::bit_width(static_cast<std::uint64_t>(magnitude)));
  // Delta 3 with w 32767 gives z = 29 and a mantissa of 24576; 24576 * 32767 * 2 shifted back by
  // 29 is 2, not 3. The sign returns only afterwards, so -3 gives -2: both signs truncate towards
  // zero.
  const std::int64_t r = ((((magnitude << z) >> 16) * w) << 1) >> z;
  return clamp16(delta < 0 ? -r : r);
}

struct Literal {
  Vector staticOut{}, deltaOut{};
  std::array<std::uint16_t, kFilters> weights{};
};

// Entries past `filters` keep Literal's zeros, so comparing whole arrays also catches a form that
// writes beyond its count.
Literal literalAddition(const Vector& in, const Vector& delta, const Vector& channel, const Vector& noise, int filters) {
  Literal out;
  for (int i = 0; i < filters; ++i) {
    // The channel sum saturates before it is scaled by 11818 / 8192, so 1000 becomes 1443. The
    // second clamp is needed because sums above 22713 scale past 16 bits.
    const std::int32_t x = clamp16((std::int32_t{clamp16(std::int32_t{in[i]} + channel[i])} * 11818 + 4096) >> 13);
    const std::int32_t y = clamp16((std::int32_t{noise[i]} * 11818 + 4096) >> 13);
    const std::int32_t larger = std::max(x, y);
    const std::int32_t d = std::min(x, y) - larger;
    std::int32_t s = larger;
    // Holds when the two energies are too far apart for a correction: the larger one stands alone
    // and the delta is kept whole or dropped.
    std::uint16_t w = x >= y ? 32767 : 0;
    if (d >= LogAddTables::kSmallestDifference) {
      s = std::min(larger + logAddCorrectionFit(d), 32767);
      // How far the noise raised the sum above x decides the delta's share; no rise leaves the
      // full weight.
      const auto u = static_cast<std::int16_t>(s - x);
      w = u > 0 ? logAddShareFit(u) : 32767;
    }
    // Undoes the earlier scaling in two rounded steps that cannot be merged without changing
    // results: 1443 becomes 434, then 999.
    out.staticOut[i] = clamp16((((s * 9864 + 16384) >> 15) * 18863 + 4096) >> 13);
    out.weights[i] = w;
    out.deltaOut[i] = literalScale(delta[i], w);
  }
  return out;
}

TEST(NoiseAddition, EveryFormAddsAsTheFitsDoOverTheWholeRange) {
  using Form = void (*)(const NoiseAddition&);
  const struct {
    const char* name;
    Form add;
    bool runs;
  } forms[] = {{"chosen", add_noise, true}, {"plain", add_noise_plain, true}, {"avx2", add_noise_avx2, engines::hasAvx2()}};
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> full(-32768, 32767);
  std::uniform_int_distribution<int> near(-9000, 9000);  // energies close enough for the correction
  for (int filters : {20, 26}) {
    for (int trial = 0; trial < 600; ++trial) {
      Vector in{}, delta{}, channel{}, noise{};
      for (int i = 0; i < kFilters; ++i) {
        // The first two trials set speech and noise at opposite ends of the range; the rest are
        // random, from a fixed seed.
        in[i] = static_cast<std::int16_t>(trial < 2 ? (trial == 0 ? -32768 : 32767) : full(rng));
        delta[i] = static_cast<std::int16_t>(full(rng));
        channel[i] = static_cast<std::int16_t>(trial % 3 == 0 ? 0 : full(rng) / 8);
        noise[i] = trial % 2 == 0 ? clamp16(std::int32_t{in[i]} + near(rng)) : static_cast<std::int16_t>(full(rng));
        if (trial < 2) noise[i] = static_cast<std::int16_t>(trial == 0 ? 32767 : -32768);
      }
      const Literal expected = literalAddition(in, delta, channel, noise, filters);
      for (const auto& form : forms) {
        if (!form.runs) continue;
        Literal got;
        // Each form runs twice, since one call takes deltas and the other asks for weights; the
        // unused pointers are null.
        form.add({in.data(), delta.data(), channel.data(), noise.data(), filters, got.staticOut.data(),
                  got.deltaOut.data(), nullptr});
        ASSERT_EQ(got.staticOut, expected.staticOut) << form.name << " " << filters << " filters, trial " << trial;
        ASSERT_EQ(got.deltaOut, expected.deltaOut) << form.name << " " << filters << " filters, trial " << trial;
        Literal weighed;
        form.add({in.data(), nullptr, channel.data(), noise.data(), filters, weighed.staticOut.data(), nullptr,
                  weighed.weights.data()});
        ASSERT_EQ(weighed.staticOut, expected.staticOut) << form.name << " weights, trial " << trial;
        ASSERT_EQ(weighed.weights, expected.weights) << form.name << " weights, trial " << trial;
        EXPECT_EQ(weighed.deltaOut, Vector{}) << "no deltas are written with weights";
      }
    }
  }
}

}  // namespace
}  // namespace asr
