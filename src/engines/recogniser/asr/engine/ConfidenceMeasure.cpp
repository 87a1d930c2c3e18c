/*
 * Reduces an utterance's accumulated scores to one confidence score and maps confidences to a
 * 0..100 scale. cm_init clears the accumulators, outside code fills them, and cm_update_status
 * then computes five components, combines them and moves one of the two hypothesis models towards
 * the new value. Those models outlive the utterance and travel through cm_load and cm_save. The
 * arithmetic is fixed point with saturation to 16 bits, while the score maps use floats.
 */
#include "engines/recogniser/asr/engine/ConfidenceMeasure.h"
#include "engines/recogniser/asr/Saturate.h"
#include "engines/EngineConsole.h"

#include <algorithm>
#include <cstdio>

#include "engines/recogniser/asr/FixedPointMath.h"

namespace asr {
namespace {

// Values are assembled from little-endian bytes, whatever the host's byte order. The buffer starts
// at zero, so bytes that the stream cannot supply count as zero.
template <typename T, std::size_t N>
void readValues(std::istream& in, std::array<T, N>& values) {
  for (auto& v : values) {
    unsigned char b[sizeof(T)] = {};
    in.read(reinterpret_cast<char*>(b), sizeof(T));
    std::uint64_t u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) u |= std::uint64_t{b[i]} << (8 * i);
    v = static_cast<T>(u);
  }
}

template <typename T, std::size_t N>
void writeValues(std::ostream& out, const std::array<T, N>& values) {
  for (auto v : values) {
    // Widening through a signed type first extends the sign, so a negative value is written as its
    // two's complement bytes and reads back unchanged.
    const auto u = static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
    for (std::size_t i = 0; i < sizeof(T); ++i) out.put(static_cast<char>((u >> (8 * i)) & 0xFF));
  }
}

}  // namespace

ConfidenceMeasure::ConfidenceMeasure() { cm_init(); }

// The models, the thresholds and the last components are left alone; clearing computed is what
// lets cm_update_status run again.
void ConfidenceMeasure::cm_init() {
  computed = 0;
  collecting = 1;
  antiScores_.fill(-32767);
  hypoCount = 0;
  speechFrames = 0;
  foreground = background = 0;
  segmentCounts.fill(0);
  segmentSums.fill(0);
}

void ConfidenceMeasure::setModelDefaults() {
  accept = kAccept;
  reject = kReject;
  logistic = kLogistic;
  logisticSums.fill(0);
}

// The order and widths must match cm_save: with three, three, one and three 16-bit values and
// three 64-bit sums, the block is 44 bytes long.
void ConfidenceMeasure::cm_load(std::istream& in) {
  readValues(in, accept);
  readValues(in, reject);
  std::array<std::int16_t, 1> value{};
  readValues(in, value);
  modelValue = value[0];
  readValues(in, logistic);
  readValues(in, logisticSums);
}

void ConfidenceMeasure::cm_save(std::ostream& out) const {
  writeValues(out, accept);
  writeValues(out, reject);
  writeValues(out, std::array<std::int16_t, 1>{modelValue});
  writeValues(out, logistic);
  writeValues(out, logisticSums);
}

std::int16_t* ConfidenceMeasure::cm_antiscr(int frame) {
  return frame >= 0 && frame < kFrames ? &antiScores_[static_cast<std::size_t>(frame)] : nullptr;
}

// Scores x by a scaled squared distance from the centre model[0], weighted by model[1] and offset
// by model[2]. With the default models, x = -4685 gives -103 for accept and -208 for reject, so
// accept wins by 105.
std::int16_t ConfidenceMeasure::rj_dist(std::int16_t x, const std::array<std::int16_t, 3>& model) {
  std::int64_t sum = 0;
  const std::int64_t d = std::int64_t{x} - model[0];
  sum -= (((d * d) >> 11) * model[1]) >> 14;
  return sat16((sum - model[2]) >> 1);
}

std::int16_t ConfidenceMeasure::cm_logistic() const {
  const std::int16_t s = sat16(-((std::int64_t{logistic[1]} * components[0] + 32) >> 6) -
                               ((std::int64_t{logistic[2]} * components[1] + 32) >> 6) - logistic[0]);
  int q = 15;
  // The sum of e and one, both with q fraction bits, is brought to 9 fraction bits before the
  // division. With e at 0 the divisor is 512 and the result 63; with e equal to one it is 1024 and
  // the result 31. So the result is a weight in 64ths.
  const std::uint16_t e = hlr_expn_q(s, 6, q);
  std::int64_t d = std::int64_t{e} + (std::int64_t{1} << q);
  d = q >= 9 ? d >> (q - 9) : d << (9 - q);
  return d <= 0 ? 32767 : sat16(32767 / d);
}

std::int16_t ConfidenceMeasure::cm_calc_confidence(bool nbestOn, int nbestCount) {
  // Without speech frames there is nothing to average, and the lowest value stands in for the
  // ratio.
  components[0] = speechFrames > 0 ? sat16((foreground - background) / speechFrames) : -32767;
  const std::int64_t m1 = segmentCounts[0] ? segmentSums[0] / segmentCounts[0] : 0;
  const std::int64_t m2 = segmentCounts[1] ? segmentSums[1] / segmentCounts[1] : 0;
  const std::int64_t m3 = segmentCounts[1] ? segmentSums[2] / segmentCounts[1] : 0;
  const std::int64_t spread = m1 * m1 - 2 * m1 * m2 + m3;
  // The terms in m1 cancel, which leaves m3 - m2 * m2: with m2 = 10 and m3 = 125, 25 goes into the
  // square root.
  const std::int16_t shift = sat16(spread - (m1 - m2) * (m1 - m2));
  deviation = sat16(fx_sqrt(shift));
  components[1] = deviation;
  engines::console("cm: speech frames %d, averages %lld %lld %lld\n", speechFrames, static_cast<long long>(m1),
              static_cast<long long>(m2), static_cast<long long>(m3));
  // The model centres are kept at 32 times the average ratio, so the ratio is scaled before it is
  // compared with them.
  const std::int16_t x = sat16(std::int64_t{components[0]} * 32);
  components[2] = sat16(std::int64_t{rj_dist(x, accept)} - rj_dist(x, reject));
  components[3] = cm_logistic();
  components[4] = nbestOn && nbestCount >= nbestThreshold ? -50 : 0;
  // The logistic weight scales the hypothesis ratio: 63 and 105 give 6615 >> 6 = 103. The N-best
  // penalty is added after the first saturation.
  const std::int16_t score = sat16(sat16((std::int64_t{components[3]} * components[2]) >> 6) + std::int64_t{components[4]});
  engines::console("cm: components %d %d %d %d %d score %d\n", components[0], components[1], components[2], components[3],
              components[4], score);
  return score;
}

// Needs the components of cm_calc_confidence. The model on the winning side moves 1/128 of the way
// to the new ratio: a centre of -4685 and a ratio of -100 give -4674. A tie counts as accept.
void ConfidenceMeasure::cm_update_hypo() {
  auto& model = components[2] >= 0 ? accept : reject;
  model[0] = sat16((std::int64_t{model[0]} * 127 + std::int64_t{components[0]} * 32) >> 7);
}

void ConfidenceMeasure::cm_update_status(bool nbestOn, int nbestCount, std::int16_t& confidenceScore) {
  // A second call leaves the caller's score as it is and keeps the same utterance from moving a
  // model twice.
  if (computed != 0) return;
  confidenceScore = cm_calc_confidence(nbestOn, nbestCount);
  cm_update_hypo();
  computed = 1;
}

std::int16_t ConfidenceMeasure::GetConfidenceScore(int resultFlags, bool isComputed, std::int16_t score) {
  if (resultFlags < 2) return -400;
  return isComputed ? sat16(std::int32_t{score} + 2) : -200;
}

int ConfidenceMeasure::phone2group(int phone) {
  // Group -1 makes both score maps answer 0.
  if (phone < 1 || phone > 42) return -1;
  static constexpr int kGroupTwo[] = {6, 8, 10, 11, 14, 15, 18, 19, 20, 23, 24, 25, 26, 27, 30, 31, 34, 38, 39, 40};
  return std::find(std::begin(kGroupTwo), std::end(kGroupTwo), phone) != std::end(kGroupTwo) ? 2 : 1;
}

namespace {

int mapped(float value) {
  // The curves work on a scale of 0 to 10; the product is truncated, then clamped.
  const int v = static_cast<int>(value * 10.0f);
  return std::clamp(v, 0, 100);
}

int conf2scoreGroup3(float v) { return mapped(v < -200 ? v * 0.04f + 16 : v * 0.0125f + 10.5f); }

}  // namespace

// Each group has two straight lines that meet near 80, the lower one steeper, so poor confidences
// fall off quickly. For group -2, 0 gives 88 and -500 gives 0. Group 0 passes the value through
// without clamping.
int ConfidenceMeasure::conf2score(int value, int group) {
  const float v = static_cast<float>(value);
  switch (group) {
    case -1: return 0;
    case 0: return value;
    case 1: return mapped(v < 0 ? v * 0.026666667f + 8 : v * 0.008f + 8);
    case 2: return mapped(v < -80 ? v * 0.01904762f + 9.523809f : v * 0.005263158f + 8.421053f);
    case 3: return conf2scoreGroup3(v);
    case -2: return mapped(v < -70 ? v * 0.018604651f + 9.302325f : v * 0.011764706f + 8.823529f);
    default: return 0;
  }
}

// The same scheme with its bends at lower values, so equal inputs tend to score higher: 0 in group
// 1 gives 100 here and 80 in conf2score.
int ConfidenceMeasure::conf2score_antimax(int value, int group) {
  const float v = static_cast<float>(value);
  switch (group) {
    case -1: return 0;
    case 0: return value;
    case 1: return mapped(v < -300 ? v * 0.04f + 20 : v * 0.007142857f + 10.142857f);
    case 2: return mapped(v < -400 ? v * 0.04f + 24 : v * 0.005263158f + 10.105263f);
    case 3: return conf2scoreGroup3(v);
    case -2: return mapped(v < -300 ? v * 0.04f + 20 : v * 0.007142857f + 10.142858f);
    default: return 0;
  }
}

}  // namespace asr
