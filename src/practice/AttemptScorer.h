#pragma once

#include "core/Sentence.h"
#include "engines/assessment/AResult.h"
#include "practice/AttemptOutcome.h"
#include "speech/SpeechEngines.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

class Result;
class Sentence;

namespace practice {

// Takes one recording of the current sentence from the recorder to the round's result: encodes it
// to MP3 for the upload, checks the files, scores it with the assessment engine, refuses it when
// the recogniser hears something other than the sentence (a recogniser that could not judge the
// recording, failing to run or running out of room for the sentence, refuses nothing), and stores
// the sentence's result with its coloured displays. Main thread only (the engines keep global state).
class AttemptScorer {
public:
    struct Settings {
        std::int64_t strictDegree = 0;  // 0 strict refusal, 1 medium, 2 encouraging (no off-script check)
        std::int64_t passScore = 75;
        bool tablet = false;            // the display font size
        // The pupil's practice settings and the device.
        static Settings current();
    };
    struct Attempt {
        std::shared_ptr<const Sentence> sentence;
        std::int64_t sentenceIndex = 0;  // 0-based position in the lesson; names the MP3
        std::string recordingPath;       // the recorder's file
        std::int64_t refuseCount = 0;    // attempts refused in a row before this one
        std::string recordingsFolder;    // the lesson's round recordings (recordingsFolder()); made when missing
    };
    // MP3 file name ("1-%ld.mp3") to its path: what the recordings zip packs.
    using RecordingPaths = std::map<std::string, std::string>;

    static constexpr std::uintmax_t kMinAudioBytes = Sentence::kMinRecordingBytes;
    static constexpr std::uintmax_t kMinModelBytes = 20;

    AttemptScorer(std::shared_ptr<speech::SpeechEngines> engines, Settings settings);

    // Checks the files, scores, encodes the recording to MP3 and checks the attempt against the
    // script, then saveResult. An attempt refused by the checks leaves the earlier MP3 as it was.
    AttemptOutcome getResult(const Attempt& attempt, Result& result, RecordingPaths& recordings) const;
    // Builds the sentence's result from the engine's record, stores it in `result` (replacing an
    // earlier attempt) and reports the score label and the fluency penalty.
    AttemptOutcome saveResult(const assess::AResult& record, const Sentence& sentence, Result& result) const;

    // "1-%ld.mp3" of a 0-based sentence index.
    static std::string mp3Name(std::int64_t sentenceIndex);
    // The folder of one lesson's round recordings in the temporary folder's "recordFile" (which
    // start-up clears), so that lessons never play or pack each other's MP3s.
    static std::filesystem::path recordingsFolder(std::int64_t bookIndexID, std::int64_t lessonId);
    // Whether the lesson package gave the sentence a study recording and its model (after
    // Sentence::getSentenceFiles): without them it can be neither played nor scored.
    static bool hasStudyRecording(const std::shared_ptr<const Sentence>& sentence);

private:
    std::optional<AttemptOutcome::Alert> missingFileAlert(const Attempt& attempt, std::string& model) const;
    bool runsOffScriptCheck(const assess::AResult& record) const;
    bool isOffScript(const Attempt& attempt, const assess::AResult& record) const;
    std::string recogniserCopy(const std::string& recordingPath) const;

    std::shared_ptr<speech::SpeechEngines> engines_;
    Settings settings_;
};

}  // namespace practice
