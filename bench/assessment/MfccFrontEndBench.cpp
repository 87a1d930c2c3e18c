/*
 * Times the speech front end on made-up input: the whole feature extraction over ten seconds of
 * sound, and one 256-point FixFFT on its own. Both inputs come from fixed formulas, so each run
 * measures the same work.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "engines/assessment/memory/ChainScope.h"
#include "engines/assessment/numeric/FixFFT.h"
#include "engines/assessment/frontend/MfccFrontEnd.h"

namespace {

// Log-mel features of 10 s of 8 kHz audio: a gliding tone with noise, scaled
// like the engine's reference samples (x 32).
void BM_MfccTenSeconds(benchmark::State& state) {
    assess::ChainScope scope;
    constexpr std::int32_t kSamples = 80000;
    assess::IntVector samples = assess::CreateIntVector(kSamples);
    std::uint32_t seed = 1;
    for (std::int32_t i = 0; i < kSamples; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The phase grows with the square of i, so the pitch heard is 200 + i / 20 Hz: 2200 Hz at
        // i = 40000.
        const double tone = 6000 * std::sin(2 * std::numbers::pi * (200 + i / 40.0) * i / 8000.0);
        const auto noise = static_cast<std::int32_t>(seed >> 22) - 512;
        // The vector is filled from index 1. The noise lies in -512 to 511.
        samples[i + 1] = (static_cast<std::int32_t>(tone) + noise) * 32;
    }
    for (auto _ : state) {
        assess::IntMfccOutput* out = assess::MFCCInt_SP(samples, 8000, 200, 80, 12, 3, 20, 0, 1, 0, 0);
        benchmark::DoNotOptimize(out);
        assess::FreeIntMfccOutput(out);
    }
}
BENCHMARK(BM_MfccTenSeconds)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

void BM_FixFFT(benchmark::State& state) {
    std::int16_t re[256];
    std::int16_t im[256];
    for (auto _ : state) {
        // Refilled inside the timed loop so that each transform gets the same input.
        for (int n = 0; n < 256; ++n) {
            re[n] = static_cast<std::int16_t>((n * 7919) % 20001 - 10000);
            im[n] = 0;
        }
        assess::FixFFT(re, im);
        benchmark::DoNotOptimize(re);
    }
}
BENCHMARK(BM_FixFFT);

}  // namespace
