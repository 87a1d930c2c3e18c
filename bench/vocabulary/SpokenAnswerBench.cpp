// One spoken answer of the word round from the release to its score, as the round screen runs it on the main
// thread: the word's four options compiled into a grammar, the 2 s recording recognised (the adaptation file
// deleted first), the text cleaned, compared and judged. The pupil is libespeak-ng saying the right option.
// The aim: under 60 ms of one core.
#include "platform/foundation/StorageFolders.h"
#include "platform/media/PcmAudio.h"
#include "platform/media/WavFile.h"
#include "speech/RealSpeechEngines.h"
#include "speechfixture/SpeechFixture.h"
#include "vocabulary/SpokenAttempts.h"
#include "vocabulary/SpokenWordRecogniser.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>

#include <stdlib.h>

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kOptions = {"doctor", "garden", "kitchen", "orange"};

// A private home root holding "wordRecord.wav": "orange", padded with silence to 2 s.
class SpokenAnswer {
public:
    SpokenAnswer() {
        std::string pattern = (fs::temp_directory_path() / "bench-vocabulary-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        home_ = pattern;
        fnd::StorageFolders::setHomeRoot(home_);
        fnd::StorageFolders::setResourceRoot(PARLORA_RESOURCES_DIR);
        fs::create_directories(fnd::StorageFolders::tmp());
        const auto spoken = speechfixture::SpeechFixture::speak("orange", "en-us");
        media::PcmAudio audio{speechfixture::SpeechFixture::kSampleRate, 1, spoken.audio.samples};
        audio.samples.resize(2 * speechfixture::SpeechFixture::kSampleRate, 0);
        media::WavFile::write(recording(), audio);
    }
    ~SpokenAnswer() {
        fnd::StorageFolders::setHomeRoot({});
        fs::remove_all(home_);
    }
    std::string recording() const { return (fnd::StorageFolders::tmp() / "wordRecord.wav").string(); }

private:
    fs::path home_;
};

void BM_SpokenAnswerFromReleaseToScore(benchmark::State& state) {
    const SpokenAnswer answer;
    SpokenWordRecogniser recogniser(std::make_shared<speech::RealSpeechEngines>());
    int points = 0;
    for (auto _ : state) {
        SpokenAttempts attempts;
        const auto heard = recogniser.recognise(kOptions, answer.recording());
        points = attempts.judge(SpokenWordRecogniser::names(heard, "orange"), 0).points;
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = points;
}
BENCHMARK(BM_SpokenAnswerFromReleaseToScore)->Unit(benchmark::kMillisecond);

}  // namespace
