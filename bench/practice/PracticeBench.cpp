// Scores one attempt at a sentence of about 5 s as the follow-read screen does, and each of its
// stages alone: the MP3 encoding, the assessment, the grammar compilation and the recognition.
// The reference is spoken by libespeak-ng with its word and phone boundaries, the pupil by another
// voice of the same accent.
#include "core/Result.h"
#include "core/Sentence.h"
#include "core/StoragePaths.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/media/Mp3Encoder.h"
#include "practice/AttemptScorer.h"
#include "speech/GrammarText.h"
#include "speech/RealSpeechEngines.h"
#include "speechfixture/SpeechFixture.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include <stdlib.h>

namespace {

namespace fs = std::filesystem;
using speechfixture::SpeechFixture;

const char* const kSentence = "The weather is lovely today, so we will walk to the park after lunch with our friends.";

// A private home root with the sentence's reference and model files and the pupil's recording.
class Attempt {
public:
    // The order matters: the home root is set first, and the sentence's ids before its paths are
    // asked for, so the reference, model and recording all land in this attempt's own folder.
    Attempt() {
        std::string pattern = (fs::temp_directory_path() / "bench-practice-XXXXXX").string();
        // mkdtemp replaces the six X characters in place and creates the folder, so the pattern
        // has to be a writable string and holds the real name afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        home_ = pattern;
        fnd::StorageFolders::setHomeRoot(home_);
        fnd::StorageFolders::setResourceRoot(PARLORA_RESOURCES_DIR);
        sentence->bookIndexID = 1;
        sentence->lessonId = 1;
        sentence->sentenceIndexID = 1;
        sentence->contentString = kSentence;
        const auto reference = SpeechFixture::speak(kSentence, "en-us", 150);
        SpeechFixture::save(reference, *EVGetPathWithType(EVPathTypeSentenceWav, sentence),
                            *EVGetPathWithType(EVPathTypeSentenceModel, sentence));
        // The pupil speaks the same words in another voice and at another speed (160 against 150),
        // so the assessment compares two different recordings.
        const auto pupil = SpeechFixture::speak(kSentence, "en-us+f3", 160);
        SpeechFixture::save(pupil, recording(), (home_ / "pupil.meta").string());
        // Number of samples over samples per second; the cast keeps the fraction of a second.
        seconds = static_cast<double>(pupil.audio.count()) / SpeechFixture::kSampleRate;
    }
    // The home root is reset before the folder is deleted, so it never points at a folder that is
    // gone. The next benchmark's Attempt sets its own.
    ~Attempt() {
        fnd::StorageFolders::setHomeRoot({});
        fs::remove_all(home_);
    }

    std::string recording() const { return (fnd::StorageFolders::tmp() / "NrecordedFile.wav").string(); }
    std::string path(int kind) const { return *EVGetPathWithType(kind, sentence); }
    // Reads the file afresh on each call, in binary so that the bytes arrive unchanged. A file
    // that cannot be opened gives an empty string, not an error.
    std::string model() const {
        std::ifstream in(path(EVPathTypeSentenceModel), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Creates the folder if it is not there yet and returns it with a trailing slash, unlike
    // dataFolder().
    std::string grammarFolder() const {
        const fs::path folder = fnd::StorageFolders::tmp() / "Data" / "Gram8dir2";
        fs::create_directories(folder);
        return folder.string() + "/";
    }
    std::string dataFolder() const { return (fnd::StorageFolders::resourceRoot() / "Data").string(); }

    std::shared_ptr<Sentence> sentence = std::make_shared<Sentence>();
    double seconds = 0;

private:
    fs::path home_;
};

void report(benchmark::State& state, const Attempt& attempt) { state.counters["audio_s"] = attempt.seconds; }

// The library may call a benchmark function several times with growing iteration counts. Each call
// builds its own Attempt, but the speech synthesis stays outside the timed loop, as in the
// benchmarks below.
void BM_EncodeMp3(benchmark::State& state) {
    Attempt attempt;
    const media::Mp3Encoder encoder(media::Mp3Encoder::practiceSettings());
    const fs::path mp3 = fnd::StorageFolders::tmp() / "1-1.mp3";
    for (auto _ : state) encoder.encodeFile(attempt.recording(), mp3);
    report(state, attempt);
}

void BM_Assess(benchmark::State& state) {
    Attempt attempt;
    speech::RealSpeechEngines engines;
    const std::string prompts = (fnd::StorageFolders::resourceRoot() / "wavpath").string() + "/";
    int code = 0;
    // attempt.model() is evaluated in every iteration, so the time includes reading the model file
    // as well as the assessment. The counter shows the code of the last iteration.
    for (auto _ : state)
        code = engines.assess(attempt.path(EVPathTypeSentenceWav), attempt.recording(), attempt.model(), prompts).returnCode;
    state.counters["returnCode"] = code;
    report(state, attempt);
}

// Works on text alone, so no audio length is reported. The status counter is the numeric value of
// the last compile's status.
void BM_CompileGrammar(benchmark::State& state) {
    Attempt attempt;
    speech::RealSpeechEngines engines;
    const std::string grammar = speech::offScriptGrammar(kSentence, 0);
    speech::GrammarStatus status = speech::GrammarStatus::Compiled;
    for (auto _ : state) status = engines.compileGrammar(attempt.dataFolder(), grammar, attempt.grammarFolder(), "Lang");
    state.counters["status"] = static_cast<int>(status);
}

void BM_Recognise(benchmark::State& state) {
    Attempt attempt;
    speech::RealSpeechEngines engines;
    // The recogniser is handed only the folder, so the grammar has to be compiled into it before
    // the loop; this compile is not timed.
    engines.compileGrammar(attempt.dataFolder(), speech::offScriptGrammar(kSentence, 0), attempt.grammarFolder(), "Lang");
    const std::string jac = (fnd::StorageFolders::tmp() / "recosession.jac").string();
    bool filler = false;
    for (auto _ : state) {
        // Each recognition starts without the file the previous one may have left; the removal is
        // part of the measured time.
        fs::remove(jac);
        const speech::Recognition heard = engines.recogniseRecording(attempt.grammarFolder(), attempt.recording(), jac);
        // The order of the test matters: the text is dereferenced only when something was
        // recognised. No recognition, or a text containing FILL, gives refused = 1; plain words
        // give 0.
        filler = !heard.recognised() || heard.text->find("FILL") != std::string::npos;
    }
    state.counters["refused"] = filler;
    report(state, attempt);
}

void BM_ScoreAttemptEndToEnd(benchmark::State& state) {
    Attempt attempt;
    // The scorer is built once with the real engines, so their construction is not part of the
    // time per attempt.
    const practice::AttemptScorer scorer(std::make_shared<speech::RealSpeechEngines>(), {0, 75, false});
    Result result;
    practice::AttemptScorer::RecordingPaths recordings;
    practice::AttemptOutcome outcome;
    const std::string folder =
        practice::AttemptScorer::recordingsFolder(attempt.sentence->bookIndexID, attempt.sentence->lessonId).string();
    // The same result and recordings objects go into every iteration, so whatever one attempt
    // leaves in them is there for the next.
    for (auto _ : state)
        outcome = scorer.getResult({attempt.sentence, 0, attempt.recording(), 0, folder}, result, recordings);
    state.counters["returnCode"] = outcome.returnCode;
    state.counters["score"] = outcome.sentenceScore;
    report(state, attempt);
}

BENCHMARK(BM_EncodeMp3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Assess)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileGrammar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Recognise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoreAttemptEndToEnd)->Unit(benchmark::kMillisecond);

}  // namespace
