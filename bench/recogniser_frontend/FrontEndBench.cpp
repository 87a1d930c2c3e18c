// Feature front end and speech detection over 10 s of 8 kHz audio (500 frames):
// the goal is well under 5 ms on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "engines/recogniser/asr/FeatureFrontEnd.h"
#include "engines/recogniser/asr/SpeechDetector.h"

namespace {

// At 8 kHz 160 samples are 20 ms, so the 80000 samples hold 500 frames.
constexpr int kFrame = 160;
constexpr int kSamples = 80000;  // 10 s

// Two seconds of low noise, then alternating voiced bursts and pauses.
std::vector<std::int16_t> tenSeconds() {
  // The fixed seed gives the same noise on each run, so timings stay comparable.
  std::mt19937 rng(11);
  std::normal_distribution<double> noise(0.0, 30.0);
  std::vector<std::int16_t> s(kSamples);
  for (int i = 0; i < kSamples; ++i) {
    // The integer division yields the second: sample 20000 gives 2 and is voiced, 25000 gives 3
    // and is a pause.
    const bool voiced = i >= 16000 && (i / 8000) % 2 == 0;
    double v = noise(rng);
    if (voiced)
      for (int h = 1; h <= 20; ++h) v += 3000.0 / h * std::sin(2 * std::numbers::pi * 140.0 * h * i / 8000.0);
    // A cast of a double outside the 16-bit range would be undefined, hence the clamp first.
    s[i] = static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
  }
  return s;
}

void BM_FrontEndAndSpeechDetection(benchmark::State& state) {
  const std::vector<std::int16_t> audio = tenSeconds();
  asr::FrontEndSettings settings;
  asr::dim_p2_init(static_cast<int>(state.range(0)), settings);
  for (auto _ : state) {
    // Detector, ring and window start afresh in each iteration, so no speech state leaks from one
    // pass into the next.
    asr::SpeechDetector detector;
    asr::CepstrumRing ring{};
    std::array<std::int16_t, 256> window{};
    // Samples 64 to 159 fill the first 96 places, so the first pass, at 160, sees the unbroken
    // stretch 64 to 319.
    std::copy(audio.begin() + 64, audio.begin() + kFrame, window.begin());
    std::int16_t preMemory = 0;
    std::uint16_t count = 0;
    for (int at = kFrame; at + kFrame <= kSamples; at += kFrame, ++count) {
      std::copy(audio.begin() + at, audio.begin() + at + kFrame, window.begin() + 96);
      std::int16_t logMel[asr::kMaxFilters], power[256] = {}, delta[asr::kMaxCepstra];
      asr::BlockExponents exps;
      const int slot = asr::circ_idx(count);
      asr::mfcc_a_window(window.data(), ring[slot].data(), logMel, settings, power, exps, preMemory, nullptr);
      detector.compute_uttdet(power, count, count + 1, exps);
      // For slot 0 the argument is -2, so this relies on circ_idx wrapping negative numbers into
      // the ring.
      asr::compute_regression(asr::circ_idx(slot - 2), 1, delta, settings.n, settings.scale.data(), ring);
      benchmark::DoNotOptimize(delta);
      // The last 96 samples move to the front as overlap, and the next frame fills the 160 places
      // behind them.
      std::copy(window.begin() + kFrame, window.end(), window.begin());
    }
    benchmark::DoNotOptimize(detector.SADState());
  }
  state.SetLabel("10 s of audio per iteration");
}

BENCHMARK(BM_FrontEndAndSpeechDetection)->Arg(8)->Arg(13)->Unit(benchmark::kMillisecond);

}  // namespace
