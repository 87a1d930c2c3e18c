// Assesses a sentence of about 5 s spoken by espeak-ng against the same sentence spoken a little
// slower, and reports the time as a ratio of the audio's duration and the peak tracked memory.
#include "engines/assessment/AssessmentRun.h"
#include "engines/assessment/ChainScope.h"
#include "engines/assessment/MetaWriter.h"
#include "engines/assessment/WaveFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const char* const kSentence = "the weather is lovely today so we will walk to the park after lunch with our friends and family";

std::optional<std::string> speak(const std::string& folder, const std::string& name, int speed) {
    const std::string raw = folder + name + "_raw.wav", out = folder + name + ".wav";
    const std::string command = "espeak-ng -v en-us -s " + std::to_string(speed) + " -w '" + raw + "' '" +
                                kSentence + "' && sox '" + raw + "' -r 8000 -c 1 -b 16 -e signed-integer '" + out +
                                "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    return out;
}

// Words share the recording evenly; phones of up to two letters share each word.
std::vector<unsigned char> metaFor(int samples) {
    std::istringstream words(kSentence);
    std::vector<std::string> texts;
    for (std::string w; words >> w;) {
        for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        texts.push_back(w);
    }
    std::vector<assess::MetaWriter::Word> meta;
    const int lead = 800, span = (samples - 2 * lead) / static_cast<int>(texts.size());
    for (size_t k = 0; k < texts.size(); ++k) {
        assess::MetaWriter::Word word{texts[k], {}};
        const int start = lead + static_cast<int>(k) * span, n = static_cast<int>(texts[k].size());
        for (int i = 0; i < n; i += 2) {
            const int len = std::min(2, n - i);
            word.phones.push_back({texts[k].substr(static_cast<size_t>(i), static_cast<size_t>(len)),
                                   start + span * i / n, start + span * (i + len) / n, 1.0});
        }
        meta.push_back(word);
    }
    return assess::MetaWriter::write(meta);
}

void BM_AssessSentence(benchmark::State& state) {
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("bench-diagnose-" + std::to_string(::getpid()))).string() + "/";
    std::filesystem::create_directories(folder);
    const auto reference = speak(folder, "reference", 175);
    const auto learner = speak(folder, "learner", 160);
    const auto samples = reference ? assess::WaveFile::ReadWaveFile(*reference) : std::nullopt;
    if (!learner || !samples) {
        state.SkipWithError("espeak-ng or sox is missing");
        return;
    }
    const std::vector<unsigned char> meta = metaFor(samples->count());
    assess::AssessmentRun::Arguments args;
    args.referencePath = *reference;
    args.learnerPath = *learner;
    args.feedbackPath = folder + "feedback.wav";
    args.feedbackAudio = false;
    args.meta = reinterpret_cast<const char*>(meta.data());
    args.metaLength = static_cast<int32_t>(meta.size());
    int64_t peak = 0;
    int code = 0;
    for (auto _ : state) {
        assess::ChainScope scope;
        const assess::AResult result = assess::AssessmentRun(args).run();
        benchmark::DoNotOptimize(result);
        code = result.returnCode;
        peak = std::max<int64_t>(peak, scope.chain().maxMem());
    }
    const double audioSeconds = samples->count() / 8000.0;
    state.counters["audio_s"] = audioSeconds;
    state.counters["peak_tracked_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
    state.counters["returnCode"] = code;
    state.counters["time_over_audio"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * audioSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AssessSentence)->Unit(benchmark::kMillisecond);

}  // namespace
