/*
 * Finds the stretch of speech in a recording from frame levels. The levels are divided by their
 * peak, so the thresholds are relative to the loudest frame; one scan from the front finds the
 * onset and one from the back the offset. Frame numbers are 1-based until the last lines turn them
 * into sample positions.
 */
#include "engines/recogniser/asr/Endpointer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace asr {
namespace {

constexpr int kFrame = 160;

// Frames of 160 values every 160 values covering the signal, the last padded with 0.
int frameCount(int length) {
  // 400 samples give q = 1 and 3 frames, 320 give exactly 2, and 100 give 1.
  const int q = (length - kFrame) / kFrame;
  return kFrame * q < length - kFrame ? q + 2 : q + 1;
}

float scaled(std::int16_t sample) { return static_cast<float>(sample / 32768.0); }

// Mean absolute value of each frame of the mean-removed signal, in [1..F] (slot 0 unused).
std::vector<float> frameLevels(const SamplePool& pool) {
  const int n = pool.count();
  float sum = 0.0f;
  for (int i = 0; i < n; ++i) sum += scaled(pool.samples[i]);
  const float mean = n > 0 ? sum / static_cast<float>(n) : 0.0f;
  const int frames = frameCount(n);
  std::vector<float> levels(frames + 1, 0.0f);
  for (int f = 0; f < frames; ++f) {
    float frameSum = 0.0f;
    for (int i = f * kFrame; i < std::min(n, (f + 1) * kFrame); ++i) frameSum += std::fabs(scaled(pool.samples[i]) - mean);
    // Dividing by the full frame size, even for a short last frame, is what makes its missing
    // values count as 0.
    levels[f + 1] = frameSum / static_cast<float>(kFrame);
  }
  return levels;
}

bool runAbove(const std::vector<float>& e, int from, double threshold) {
  return e[from] > threshold && e[from + 1] > threshold && e[from + 2] > threshold;
}

}  // namespace

SpeechRegion endpointing2(const SamplePool& pool) {
  std::vector<float> e = frameLevels(pool);
  const int frames = static_cast<int>(e.size()) - 1;
  float peak = *std::max_element(e.begin() + 1, e.end());
  // Avoids dividing by 0. A silent recording then passes the peak test below, but is still marked
  // quiet because no onset is found.
  if (peak == 0.0f) peak = 1.0f;
  float smallest = 99.0f;
  for (int k = 1; k <= frames; ++k) {
    e[k] /= peak;
    smallest = std::min(smallest, e[k]);
  }
  // With a smallest level of 0.1 the threshold is 0.235; with 0.05 the formula gives 0.1925 and
  // the floor of 0.2 applies.
  const double onsetThreshold = std::max(0.2, smallest + 0.15 * (1.0 - smallest));
  bool quiet = peak < 0.0015f;

  int start = 2, lead = 0, end = 0;
  bool onset = false;
  for (int k = 1; k <= frames - 3 && !onset; ++k) {
    if (!runAbove(e, k, onsetThreshold)) continue;
    onset = true;
    start = std::max(1, k - 10);
    lead = std::max(1, k - 5);
  }
  if (!onset) quiet = true;
  bool offset = false;
  for (int k = frames; k >= 3 && !offset; --k) {
    if (!runAbove(e, k - 2, 0.1)) continue;
    offset = true;
    end = std::min(k + 12, frames);
  }
  if (!offset) {
    quiet = true;
    end = std::min(start + 3, frames);
  }
  if (quiet) {
    start = 2;
    end = std::min(8, frames);
  }
  SpeechRegion region;
  // For an onset at frame 20 and end = 72 in a long recording, start is 10 and lead 15: length is
  // 160 * 72 - 160 * 9 = 10080, while the region starts at sample 2240. So start + length lies
  // past the end frame.
  region.length = std::min(pool.count() - 1, kFrame * end) - kFrame * (start - 1);
  region.start = kFrame * (std::max(lead, start) - 1);
  return region;
}

}  // namespace asr
