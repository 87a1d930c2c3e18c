// Assesses a sentence of about 5 s spoken by libespeak-ng (with its real word and phone boundaries)
// against the same sentence spoken a little slower, and reports the time as a ratio of the audio's
// duration and the peak tracked memory.
#include "engines/assessment/AssessmentRun.h"
#include "engines/assessment/memory/ChainScope.h"
#include "speechfixture/SpeechFixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>

namespace {

using speechfixture::SpeechFixture;

const char* const kSentence = "The weather is lovely today, so we will walk to the park after lunch with our friends and family.";

void BM_AssessSentence(benchmark::State& state) {
    // mkdtemp replaces the six X in place, so from here on pattern holds the name of the folder
    // really made.
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-diagnose-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string folder = pattern + "/";
    const std::string reference = folder + "reference.wav", learner = folder + "learner.wav";
    const SpeechFixture::Utterance spoken = SpeechFixture::speak(kSentence, "en-us", 175);
    SpeechFixture::save(spoken, reference, folder + "reference.meta");
    SpeechFixture::save(SpeechFixture::speak(kSentence, "en-us", 160), learner, folder + "learner.meta");
    // The arguments keep only a raw pointer to these bytes, so the vector has to outlive the loop.
    const std::vector<std::uint8_t> meta = SpeechFixture::meta(spoken);
    assess::AssessmentRun::Arguments args;
    args.referencePath = reference;
    args.learnerPath = learner;
    args.feedbackPath = folder + "feedback.wav";
    args.feedbackAudio = false;
    args.meta = reinterpret_cast<const char*>(meta.data());
    args.metaLength = static_cast<int32_t>(meta.size());
    int64_t peak = 0;
    int code = 0;
    for (auto _ : state) {
        // Each pass runs in a scope of its own, and peak keeps the largest reading over the
        // passes.
        assess::ChainScope scope;
        const assess::AResult result = assess::AssessmentRun(args).run();
        benchmark::DoNotOptimize(result);
        // The counter shows the code of the last pass only.
        code = result.returnCode;
        peak = std::max<int64_t>(peak, scope.chain().maxMem());
    }
    // At 8000 samples a second, 40000 samples are 5 s.
    const double audioSeconds = spoken.audio.count() / 8000.0;
    state.counters["audio_s"] = audioSeconds;
    state.counters["peak_tracked_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
    state.counters["returnCode"] = code;
    // The rate is the audio assessed per second of running time, and kInvert turns it over. Ten
    // passes over 5 s of audio in 2 s give 2 / 50 = 0.04, so lower is better and a value under 1
    // is faster than real time.
    state.counters["time_over_audio"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * audioSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Removes both recordings and their meta files once the loop has finished with them.
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AssessSentence)->Unit(benchmark::kMillisecond);

}  // namespace
