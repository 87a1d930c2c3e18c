#include "engines/recogniser/asr/engine/NoiseAddition.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engines/CpuFeatures.h"
#include "engines/recogniser/asr/EightLanes.h"
#include "engines/recogniser/asr/Saturate.h"
#include "engines/recogniser/asr/engine/LogAddTables.h"

namespace asr {
namespace {

constexpr std::int32_t kLog2e = 11818;    // 1/ln 2 in Q13
constexpr std::int32_t kLog10Of2 = 9864;  // log10(2) in Q15
constexpr std::int32_t kLn10 = 18863;     // ln(10) in Q13

// Natural-log energies (Q9) to base 2 (Q9), as the addition takes them.
std::int16_t toBaseTwo(std::int32_t e) { return sat16((e * kLog2e + 4096) >> 13); }

// A base-2 sum back to natural logs: times log10(2), then times ln(10).
std::int16_t fromBaseTwo(std::int32_t s) { return sat16((((s * kLog10Of2 + 16384) >> 15) * kLn10 + 4096) >> 13); }

// delta scaled by w (Q15), rounded toward zero.
std::int16_t scaleByWeight(std::int16_t delta, std::uint16_t w) {
  const std::int32_t r = (std::abs(std::int32_t{delta}) * std::int32_t{w}) >> 15;
  return sat16(delta < 0 ? -r : r);
}

}  // namespace

std::int16_t pmc_log_add(std::int16_t x, std::int16_t y, std::uint16_t& weight) {
  const std::int32_t larger = std::max(x, y);
  const std::int32_t d = std::int32_t{std::min(x, y)} - larger;
  if (d < LogAddTables::kSmallestDifference) {
    weight = x >= y ? 32767 : 0;
    return static_cast<std::int16_t>(larger);
  }
  const std::int16_t s = static_cast<std::int16_t>(std::min<std::int32_t>(larger + LogAddTables::correction(d), 32767));
  const std::int16_t u = static_cast<std::int16_t>(s - x);
  weight = u > 0 ? LogAddTables::share(u) : 32767;
  return s;
}

void add_noise_plain(const NoiseAddition& a) {
  for (int i = 0; i < a.filters; ++i) {
    const std::int16_t x = toBaseTwo(sat16(std::int32_t{a.staticIn[i]} + a.channel[i]));
    std::uint16_t w = 0;
    const std::int16_t s = pmc_log_add(x, toBaseTwo(a.noise[i]), w);
    a.staticOut[i] = fromBaseTwo(s);
    if (a.weights != nullptr) {
      a.weights[i] = w;
    } else {
      a.deltaOut[i] = scaleByWeight(a.deltaIn[i], w);
    }
  }
}

#if defined(PARLORA_AVX2_AT_RUN_TIME)

namespace {

PARLORA_AVX2_TARGET __m256i sat16x8(__m256i v) {
  return _mm256_min_epi32(_mm256_max_epi32(v, _mm256_set1_epi32(-32768)), _mm256_set1_epi32(32767));
}

PARLORA_AVX2_TARGET __m256i toBaseTwo8(__m256i e) {
  const __m256i p = _mm256_add_epi32(_mm256_mullo_epi32(e, _mm256_set1_epi32(kLog2e)), _mm256_set1_epi32(4096));
  return sat16x8(_mm256_srai_epi32(p, 13));
}

// 16-bit table values at the lanes' indices (the tables are read four bytes at a time: each has
// one value to spare after its last).
PARLORA_AVX2_TARGET __m256i lookUp(const std::uint16_t* table, __m256i index) {
  return _mm256_and_si256(_mm256_i32gather_epi32(reinterpret_cast<const int*>(table), index, 2),
                          _mm256_set1_epi32(0xFFFF));
}

// Eight filters from i on: pmc_log_add, fromBaseTwo and scaleByWeight lane by lane.
PARLORA_AVX2_TARGET void addEight(const NoiseAddition& a, int i) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i full = _mm256_set1_epi32(32767);
  const __m256i x = toBaseTwo8(sat16x8(_mm256_add_epi32(widenEight(a.staticIn + i), widenEight(a.channel + i))));
  const __m256i y = toBaseTwo8(widenEight(a.noise + i));
  const __m256i larger = _mm256_max_epi32(x, y);
  const __m256i d = _mm256_sub_epi32(_mm256_min_epi32(x, y), larger);
  const __m256i smallest = _mm256_set1_epi32(LogAddTables::kSmallestDifference);
  const __m256i far = _mm256_cmpgt_epi32(smallest, d);
  const __m256i correction = lookUp(LogAddTables::corrections(), _mm256_sub_epi32(zero, _mm256_max_epi32(d, smallest)));
  const __m256i s = _mm256_blendv_epi8(_mm256_min_epi32(_mm256_add_epi32(larger, correction), full), larger, far);
  // The share counts only where the two are near (s - x at most 5,120 and the correction), so
  // s - x needs no wrap to 16 bits as pmc_log_add's does.
  const __m256i u = _mm256_sub_epi32(s, x);
  const __m256i uIndex = _mm256_min_epi32(_mm256_max_epi32(u, zero), _mm256_set1_epi32(LogAddTables::kShareEnd));
  const __m256i near = _mm256_blendv_epi8(full, lookUp(LogAddTables::shares(), uIndex), _mm256_cmpgt_epi32(u, zero));
  const __m256i w = _mm256_blendv_epi8(near, _mm256_andnot_si256(_mm256_cmpgt_epi32(y, x), full), far);
  const __m256i t = _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(s, _mm256_set1_epi32(kLog10Of2)),
                                                       _mm256_set1_epi32(16384)), 15);
  narrowEight(a.staticOut + i, sat16x8(_mm256_srai_epi32(
                              _mm256_add_epi32(_mm256_mullo_epi32(t, _mm256_set1_epi32(kLn10)), _mm256_set1_epi32(4096)), 13)));
  if (a.weights != nullptr) {
    narrowEight(reinterpret_cast<std::int16_t*>(a.weights + i), w);  // 0 to 32767
  } else {
    const __m256i delta = widenEight(a.deltaIn + i);
    const __m256i r = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_abs_epi32(delta), w), 15);
    narrowEight(a.deltaOut + i, _mm256_sign_epi32(r, delta));
  }
}

}  // namespace

PARLORA_AVX2_TARGET void add_noise_avx2(const NoiseAddition& a) {
  int i = 0;
  for (; i + 8 <= a.filters; i += 8) addEight(a, i);
  const int rest = a.filters - i;
  if (rest == 0) return;
  // The last filters through eight lanes of copies, the lanes past them zero.
  std::array<std::int16_t, 8> in{}, delta{}, channel{}, noise{}, staticOut{}, deltaOut{};
  std::array<std::uint16_t, 8> weights{};
  std::copy_n(a.staticIn + i, rest, in.begin());
  if (a.weights == nullptr) std::copy_n(a.deltaIn + i, rest, delta.begin());
  std::copy_n(a.channel + i, rest, channel.begin());
  std::copy_n(a.noise + i, rest, noise.begin());
  addEight({in.data(), delta.data(), channel.data(), noise.data(), 8, staticOut.data(), deltaOut.data(),
            a.weights != nullptr ? weights.data() : nullptr},
           0);
  std::copy_n(staticOut.begin(), rest, a.staticOut + i);
  if (a.weights != nullptr) {
    std::copy_n(weights.begin(), rest, a.weights + i);
  } else {
    std::copy_n(deltaOut.begin(), rest, a.deltaOut + i);
  }
}

#else

void add_noise_avx2(const NoiseAddition& a) { add_noise_plain(a); }

#endif

void add_noise(const NoiseAddition& a) {
  if (engines::hasAvx2()) add_noise_avx2(a);
  else add_noise_plain(a);
}

}  // namespace asr
