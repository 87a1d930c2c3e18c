/*
 * Turns each frame's power spectrum into one level in Q6 dB and feeds a speech or non-speech
 * verdict to the state machine. A frame passes through noise subtraction, shaping of the
 * spectrum's edges, mirroring to 256 points, normalisation and an FFT, whose largest value in a
 * fixed lag window is the frame level. Noise tracks and level trackers carry over from frame to
 * frame, so frames must arrive in order, starting with frame count 0, which seeds the noise
 * arrays. A running block exponent goes with the 16-bit spectrum, and each rescaling step must be
 * reflected in it.
 */
#include "engines/recogniser/asr/SpeechDetector.h"

#include <algorithm>
#include <cstdlib>

#include "engines/recogniser/asr/BitOps.h"
#include "engines/recogniser/asr/Fft256.h"
#include "engines/recogniser/asr/FixedLog.h"

namespace asr {
namespace {

constexpr std::int16_t kStartLevel = 4480;  // 70 dB in Q6
// Stands in for the logarithm of a bin without power in frame 0, when there is no tracked noise to
// fall back on; in Q9 it is 20, that is 2^20.
constexpr std::int16_t kFirstFrameLog = 10240;

// Number of whole octaves (512 steps in Q9) to take off a logarithm so that it drops below 15870,
// just under 31 octaves. For example 16381 gives 1 and leaves 15869, while 16382 gives 2 and
// leaves 15358.
int rangeExponent(std::int16_t value) {
  if (value < 15870) return 0;
  if (value == 15870) return 1;
  return ((value - 15870) >> 9) + 1;
}

// A - 30 B floored at B / 8, computed on values scaled so that B keeps below 2^26.
std::int64_t subtractNoise(std::int64_t a, std::int64_t b) {
  // Taken before the scaling loop changes b, so the floor refers to the unscaled noise.
  const std::int64_t floorValue = b / 8;
  int halvings = 0;
  while (b & ~std::int64_t{0x3FFFFFF}) {
    a >>= 1;
    b >>= 1;
    ++halvings;
  }
  std::int64_t cleaned = floorValue;
  // With a = 1000 and b = 10 the result is 700; with a = 200 the difference is negative and the
  // floor 10 / 8 = 1 is returned. The halvings are undone before the comparison because floorValue
  // is unscaled.
  if (a - 30 * b >= 0) cleaned = std::max((a - 30 * b) << halvings, floorValue);
  return cleaned;
}

// Fades bins from first to last, both included, in the direction of step (1 or -1). The gain
// starts near one in Q15 and is multiplied by factor / 2^factorShift after each bin, so the bin
// furthest from first is damped most.
void applyGainRun(std::int16_t* power, int first, int last, int step, std::int32_t factor, int factorShift) {
  std::int64_t gain = 32767;
  for (int k = first; k != last + step; k += step) {
    power[k] = static_cast<std::int16_t>((power[k] * gain) >> 15);
    gain = (gain * factor) >> factorShift;
  }
}

}  // namespace

SpeechDetector::SpeechDetector() { init_uttdet(); }

// The noise arrays are left as they are, since noise_subs() overwrites them at frame count 0. The
// smoothing weight must go back to one half here because the tenth frame lowers it.
void SpeechDetector::init_uttdet() {
  level_ = peak_ = floor_ = kStartLevel;
  machine_.reset();
  uttDetected_ = 0;
  endOfGrammar_ = 0;
  smoothingWeight_ = 16384;
}

void SpeechDetector::set_default_uttdet() { settings_ = SpeechDetectorSettings{}; }

void SpeechDetector::SetRecoSAD(const std::array<std::int16_t, 5>& v) {
  // The values fill the struct by position, so the field order of SpeechDetectorSettings has to
  // match the order used by GetRecoSAD().
  settings_ = {v[0], v[1], v[2], v[3], v[4]};
}

std::array<std::int16_t, 5> SpeechDetector::GetRecoSAD() const {
  return {settings_.onsetThreshold, settings_.minSpeechLevel, settings_.onsetFrames, settings_.endFrames,
          settings_.minNoiseFloor};
}

std::int16_t SpeechDetector::SpeechEnded() const {
  // Silence alone is not enough: it is also the state before any speech and after an onset that
  // failed.
  return (uttDetected_ && machine_.state() == kSilence && endOfGrammar_) ? 1 : 0;
}

std::int16_t SpeechDetector::update_level(std::int16_t a, std::int16_t b, std::int32_t rising, std::int32_t falling) {
  // k is the weight of the old value b, so a large k means slow tracking. The noise track keeps
  // about 96% of itself when the input rises and about 37% when it falls, which lets short speech
  // bursts pass without lifting it much.
  const std::int64_t k = a > b ? rising : falling;
  return static_cast<std::int16_t>(((32767 - k) * a + k * b + 16384) >> 15);
}

void SpeechDetector::noise_subs(std::int16_t* power, std::uint16_t frameCount, int exponent) {
  for (int k = 0; k < 128; ++k) {
    // A bin without power has no logarithm, so it takes the tracked noise and leaves the track
    // nearly unchanged.
    std::int16_t e = power[k] > 0 ? log_polyfit(power[k], exponent) : (frameCount == 0 ? kFirstFrameLog : noise_[k]);
    if (frameCount == 0) smoothed_[k] = noise_[k] = e;
    smoothed_[k] = static_cast<std::int16_t>(
        ((32767 - smoothingWeight_) * std::int64_t{smoothed_[k]} + smoothingWeight_ * std::int64_t{e} + 16384) >> 15);
    noise_[k] = update_level(smoothed_[k], noise_[k], 31457, 12055);
    // One shared reduction for both logarithms keeps the ratio of signal to noise intact while
    // both powers stay in range. If e lies 5 octaves above the noise, A is about 32 B and about 2
    // B remains.
    const int l = rangeExponent(std::max(e, noise_[k]));
    const std::int64_t cleaned = subtractNoise(pow_polyfit(e - 512 * l), pow_polyfit(noise_[k] - 512 * l));
    // Undoes the octave reduction and returns the result to the frame's block exponent; a negative
    // sum means shifting down.
    const int back = l + exponent;
    const std::int64_t scaled = back >= 0 ? cleaned << std::min(back, 40) : cleaned >> std::min(-back, 63);
    power[k] = static_cast<std::int16_t>(std::min<std::int64_t>(scaled, 32767));
  }
  // The first ten frames are smoothed with weight one half to settle quickly, later ones with
  // 1/16.
  if (frameCount == 9) smoothingWeight_ = 2048;
}

void frequency_shaping(std::int16_t* power) {
  // Bins 12 down to 0 fade by about 0.70 per bin, bins 86 up to 127 by about 0.85.
  applyGainRun(power, 12, 0, -1, 11469, 14);
  applyGainRun(power, 86, 127, 1, 27853, 15);
  power[128] = 0;
  // Mirroring bins 1 to 127 around the zeroed bin 128 makes the sequence even, so its transform is
  // real and can be read as an autocorrelation.
  for (int i = 1; i < 128; ++i) power[128 + i] = power[128 - i];
}

int normalize(std::int16_t* values) {
  std::int32_t peak = 0;
  for (int k = 0; k < kFftSize; ++k) peak = std::max<std::int32_t>(peak, std::abs(values[k]));
  // An all-zero spectrum has no peak to scale by; it stays unchanged with shift 0.
  if (peak == 0) return 0;
  int shift = shiftsToReach(static_cast<std::uint64_t>(peak), 14);
  if (shift > 0) --shift;
  for (int k = 0; k < kFftSize; ++k) values[k] = static_cast<std::int16_t>(values[k] * (1 << shift));
  return shift;
}

void SpeechDetector::compute_uttdet(std::int16_t* power, std::uint16_t frameCount, std::int32_t frameNumber,
                                    const BlockExponents& exps) {
  int exponent = exps.s + 2 * (exps.w + exps.p) - 33;
  noise_subs(power, frameCount, exponent);
  frequency_shaping(power);
  // The shift is added to the exponent so that the logarithm below still refers to the unshifted
  // scale.
  exponent += normalize(power);
  std::array<std::int16_t, kFftSize> imag{};
  fft(power, imag.data());
  // Covers lags 20 to 118; the end pointer is exclusive.
  const std::int16_t peak = *std::max_element(power + 20, power + 119);
  // Converts Q9 base-2 logarithm to Q6 dB: 9864 / 32768 is log10(2), so one octave, 512, becomes
  // 192, or about 3.01 dB.
  const auto frameLevel = static_cast<std::int16_t>((std::int64_t{log_polyfit(peak, exponent)} * 9864 * 10) >> 18);
  updateLevels(frameLevel);
  const SpeechStateMachine::Settings machineSettings{settings_.onsetThreshold, settings_.onsetFrames, settings_.endFrames};
  machine_.step(machineSettings, isSpeechFrame(), std::int64_t{level_} - floor_, frameNumber);
}

// level_ moves halfway to the new frame and must be updated first, as both trackers follow it:
// from 4480, a frame of 6400 gives 5440. peak_ rises fast and falls slowly; floor_ does the
// reverse, so speech lifts it only by about 2% of the gap per frame.
void SpeechDetector::updateLevels(std::int16_t frameLevel) {
  level_ = static_cast<std::int16_t>((std::int64_t{level_} * 16383 + std::int64_t{frameLevel} * 16384 + 16384) >> 15);
  peak_ = update_level(level_, peak_, 12055, 32119);
  floor_ = update_level(level_, floor_, 32119, 12055);
}

bool SpeechDetector::isSpeechFrame() const {
  // The two shifts raise the level by nearly 10%. With default settings and a floor of 4480, the
  // bar is 4480 + 640 = 5120: a level of 4480 becomes 4908 and fails, 4700 becomes 5149 and
  // passes, being also above 3200.
  std::int32_t boosted = level_ + (level_ >> 4);
  boosted += boosted >> 5;
  const std::int32_t reference = std::max<std::int32_t>(floor_, 64 * settings_.minNoiseFloor);
  return boosted > reference + 64 * settings_.onsetThreshold && boosted > 64 * settings_.minSpeechLevel;
}

}  // namespace asr
