/*
 * Turns one recording into a stored sentence result and the outcome the screen shows. getResult
 * checks the files, runs the assessment engine, writes the MP3, lets the recogniser overrule the
 * score and hands the record to saveResult. There SyllableWalk fills the word results and colours
 * the displays. The order matters: nothing is written to the round until the checks and the engine
 * have accepted the recording, and a refusal rewrites the record before it is stored. File
 * problems after that point are logged or ignored, and scoring goes on.
 */
#include "practice/AttemptScorer.h"

#include "core/AppSetting.h"
#include "core/DataSource.h"
#include "core/Result.h"
#include "core/ScoreBand.h"
#include "core/ScreenHelpers.h"
#include "core/Sentence.h"
#include "core/StoragePaths.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/media/Mp3Encoder.h"
#include "speech/GrammarText.h"
#include "practice/SentenceDisplays.h"
#include "practice/SpainModify.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace practice {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLogTag = "practice";
constexpr int kUnusableRecording = -56;
// Used as an upper bound: this code and every lower one count as bad input.
constexpr int kBadInput = -6;
constexpr int kRefused = -1;
constexpr int kNotFluent = -3;
constexpr int kSlightlyDisfluent = 3;

const ui::Color kPassColour = ui::Color::rgb(44, 193, 119);

AttemptOutcome::Alert errorAlert(std::string message) { return {"错误", std::move(message), "确定"}; }

// A missing or unreadable file counts as 0 bytes, so it fails the minimum size checks without a
// separate test for existence.
std::uintmax_t sizeOf(const std::string& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? 0 : size;
}

// Gives nothing when the file cannot be opened; an empty file gives an empty string, which callers
// must still check for length.
std::optional<std::string> readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A sentence without such a path gives "", which sizeOf and readWhole then treat like a missing
// file.
std::string pathOf(int kind, const std::shared_ptr<const Sentence>& sentence) {
    return EVGetPathWithType(kind, sentence).value_or("");
}

fs::path resource(const std::string& relative) { return fnd::StorageFolders::resourceRoot() / relative; }

// Replaces `target` by a copy of `source` (the old file is removed first).
void replaceWithCopy(const std::string& target, const fs::path& source) {
    // copy_file without options fails on an existing target, hence the removal first. The copy
    // overwrites the removal's error, so only a failed copy is logged; the old file is gone by
    // then.
    std::error_code error;
    fs::remove(target, error);
    fs::copy_file(source, target, error);
    if (error) fnd::Log::warning(kLogTag, "cannot copy " + source.string() + ": " + error.message());
}

// An encoding failure ends here with a warning, so the attempt is still scored and stored.
void encodeMp3(const std::string& recording, const std::string& mp3) {
    try {
        media::Mp3Encoder(media::Mp3Encoder::practiceSettings()).encodeFile(recording, mp3);
    } catch (const std::exception& error) {
        fnd::Log::warning(kLogTag, std::string("the recording was not encoded: ") + error.what());
    }
}

// A position in the record: word and syllable.
struct SyllablePosition {
    int word = 0;
    int syllable = 0;
    bool operator==(const SyllablePosition&) const = default;
};

// The engine's counts bound loops over fixed arrays, so they are clamped to the array sizes before
// use; a negative count becomes 0.
int clampedWordCount(const assess::AResult& record) {
    return std::clamp<int>(record.wordNum, 0, assess::kAResultMaxWords);
}

int clampedPhoneCount(const assess::AResultWord& word) {
    return std::clamp<int>(word.phoneCount, 0, assess::kAResultMaxPhones);
}

// The two lowest syllable scores, words from the last to the first and syllables in order.
std::pair<SyllablePosition, SyllablePosition> weakestTwo(const assess::AResult& record) {
    // A new lowest score pushes the old one down to second place; a score equal to the lowest
    // takes second place. With word 0 at {80, 60} and word 1 at {70, 90}, the walk sees 70, 90,
    // 80, 60 and ends with 60 at {0, 1} and 70 at {1, 0}. If all scores are 100, the lowest
    // position stays at {0, 0}.
    int lowest = 100, second = 100;
    SyllablePosition lowestAt, secondAt;
    for (int w = clampedWordCount(record) - 1; w >= 0; --w) {
        const auto& word = record.words[w];
        for (int s = 0; s < clampedPhoneCount(word); ++s) {
            const int score = word.phoneScores[s];
            if (score < lowest) {
                second = lowest, secondAt = lowestAt;
                lowest = score, lowestAt = {w, s};
            } else if (score <= second) {
                second = score, secondAt = {w, s};
            }
        }
    }
    return {lowestAt, secondAt};
}

std::string lowerCase(std::string text) {
    // tolower is undefined for negative values, so each char passes through unsigned char first.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string phoneText(const assess::AResultWord& word, int syllable) {
    const char* text = word.phoneTexts[syllable];
    // The length is bounded by the array's size, so a text that fills its array without a closing
    // zero is not read past the end.
    return std::string(text, strnlen(text, sizeof(word.phoneTexts[syllable])));
}

// Builds the words of a sentence result and colours its displays.
class SyllableWalk {
public:
    // Keeps references to its arguments, so all four must outlive the walk; saveResult runs it as
    // a temporary within one statement.
    SyllableWalk(const assess::AResult& record, const std::string& text, SentenceResult& result,
                 SentenceDisplays& displays)
        : record_(record), text_(text), result_(result), displays_(displays) {
        // A negative return code leaves both positions at their defaults, which does no harm
        // because colour() is not called for such a record.
        if (record.returnCode >= 0) weakest_ = weakestTwo(record);
    }

    void run() {
        for (int w = 0; w < clampedWordCount(record_); ++w) {
            auto wordResult = std::make_shared<WordResult>();
            const auto& word = record_.words[w];
            wordResult->numberOfSyllable = clampedPhoneCount(word);
            result_.numberOfSyllable += wordResult->numberOfSyllable;
            for (int s = 0; s < wordResult->numberOfSyllable; ++s) addSyllable(*wordResult, {w, s});
            result_.wordResults.push_back(wordResult);
        }
    }

private:
    // Stores the syllable's text and band, counts it and colours it. The text is lower-cased, then
    // replaced by spain_modify's form when there is one for the current display position. The same
    // final text goes to the result and to the displays.
    void addSyllable(WordResult& wordResult, SyllablePosition at) {
        const int score = record_.words[at.word].phoneScores[at.syllable];
        const int band = scoreHundredToTen(score);
        std::string syllable = lowerCase(phoneText(record_.words[at.word], at.syllable));
        if (auto sentenceForm = spain_modify(syllable, text_, displays_.textPosition())) syllable = *sentenceForm;
        // Only the sentence's very first syllable gets a capital; the empty check protects the
        // access to its first char.
        if (at == SyllablePosition{} && !syllable.empty())
            syllable[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(syllable[0])));
        wordResult.syllableString.push_back(syllable);
        // A refused or failed attempt was not read: its syllables count as bad and weigh nothing.
        wordResult.syllableScore.push_back(record_.returnCode < 0 ? 0 : band);
        count(band);
        if (record_.returnCode >= 0) colour(syllable, at, score, band);
    }

    // Bands 0 to 3 are bad, 4 to 6 general and 7 upwards good. With a negative return code even a
    // band of 9 counts as bad.
    void count(int band) {
        if (band < 4 || record_.returnCode < 0) ++result_.badPronunciation;
        else if (band > 6) ++result_.goodPronunciation;
        else ++result_.generalPronunciation;
    }

    // Only the two weakest syllables carry their band as digits and their raw score; the others
    // pass an empty string and no score.
    void colour(const std::string& syllable, SyllablePosition at, int score, int band) {
        const bool weak = at == weakest_.first || at == weakest_.second;
        const std::string digits = weak ? std::to_string(band) : std::string();
        displays_.colourSyllable(syllable, digits, weak ? std::optional<int>(score) : std::nullopt, record_.returnCode);
    }

    const assess::AResult& record_;
    const std::string& text_;
    SentenceResult& result_;
    SentenceDisplays& displays_;
    std::pair<SyllablePosition, SyllablePosition> weakest_;
};

}  // namespace

// Copies the values at the time of the call, so a scorer built from them does not follow later
// changes to the settings.
AttemptScorer::Settings AttemptScorer::Settings::current() {
    const auto setting = DataSource::sharedDataSource()->appSetting();
    return {setting->strictDegree, setting->passScore, ScreenHelpers::isTablet()};
}

AttemptScorer::AttemptScorer(std::shared_ptr<speech::SpeechEngines> engines, Settings settings)
    : engines_(std::move(engines)), settings_(settings) {}

// Index 0 gives "1-1.mp3" and index 4 gives "1-5.mp3".
std::string AttemptScorer::mp3Name(std::int64_t sentenceIndex) {
    return "1-" + std::to_string(sentenceIndex + 1) + ".mp3";
}

// Book 12 and lesson 3 give "recordFile/12_3" under the temporary folder.
std::filesystem::path AttemptScorer::recordingsFolder(std::int64_t bookIndexID, std::int64_t lessonId) {
    return fnd::StorageFolders::tmp() / "recordFile" / (std::to_string(bookIndexID) + "_" + std::to_string(lessonId));
}

bool AttemptScorer::hasStudyRecording(const std::shared_ptr<const Sentence>& sentence) {
    return sizeOf(pathOf(EVPathTypeSentenceWav, sentence)) >= kMinAudioBytes &&
           sizeOf(pathOf(EVPathTypeSentenceModel, sentence)) >= kMinModelBytes;
}

AttemptOutcome AttemptScorer::getResult(const Attempt& attempt, Result& result, RecordingPaths& recordings) const {
    AttemptOutcome failed;
    // An attempt that ends in an alert keeps the run of refusals as it was, neither adding to it
    // nor resetting it.
    failed.refuseCount = attempt.refuseCount;
    std::string model;
    if ((failed.alert = missingFileAlert(attempt, model))) return failed;

    const std::string prompts = resource("wavpath").string() + "/";
    assess::AResult record =
        engines_->assess(pathOf(EVPathTypeSentenceWav, attempt.sentence), attempt.recordingPath, model, prompts);
    // Tested before the bad-input bound below, which this code would also meet. Returning here
    // leaves the MP3, the path map and the round's result untouched.
    if (record.returnCode == kUnusableRecording) {
        failed.alert = errorAlert("录音失败!请您在系统设置的'隐私-麦克风'设置中开启Parlora对麦克风的使用权限");
        return failed;
    }
    // The attempt will be stored: its MP3 replaces the earlier attempt's.
    const std::string name = mp3Name(attempt.sentenceIndex);
    std::error_code error;
    fs::create_directories(attempt.recordingsFolder, error);
    const std::string mp3 = (fs::path(attempt.recordingsFolder) / name).string();
    // The name depends only on the sentence's index, so a repeated attempt replaces its map entry
    // instead of adding a second one.
    recordings[name] = mp3;
    encodeMp3(attempt.recordingPath, mp3);
    // Comes after the encoding, so the MP3 is made from the pupil's own recording, and before the
    // off-script check, which reads this path.
    if (record.returnCode <= kBadInput) replaceWithCopy(attempt.recordingPath, resource("wavpath/blank.wav"));

    // The cheap test comes first, so the grammar is compiled and the recogniser run only when
    // their answer can matter.
    const bool refused = runsOffScriptCheck(record) && isOffScript(attempt, record);
    if (refused) {
        replaceWithCopy(pathOf(EVPathTypeFeedbackWav, {}), resource("wavpath/refuse.wav"));
        // Both fields must change before saveResult, which derives the counts, colours, label and
        // penalty from them.
        record.returnCode = kRefused;
        record.sentenceScore = 0;
    }
    AttemptOutcome outcome = saveResult(record, *attempt.sentence, result);
    outcome.refused = refused;
    // Two refusals in a row followed by a third give 3; an attempt that is not refused sets the
    // count back to 0.
    outcome.refuseCount = refused ? attempt.refuseCount + 1 : 0;
    return outcome;
}

// Checks the model, the pupil's recording and the study recording in that order, and the first one
// missing decides the alert. `model` receives the bytes only when all three pass.
std::optional<AttemptOutcome::Alert> AttemptScorer::missingFileAlert(const Attempt& attempt, std::string& model) const {
    auto modelBytes = readWhole(pathOf(EVPathTypeSentenceModel, attempt.sentence));
    if (!modelBytes || modelBytes->size() < kMinModelBytes) return errorAlert("找不到modc文件！");
    if (sizeOf(attempt.recordingPath) < kMinAudioBytes)
        return errorAlert("找不到录音文件！请检查手机的录音功能是否正常！");
    if (sizeOf(pathOf(EVPathTypeSentenceWav, attempt.sentence)) < kMinAudioBytes)
        return errorAlert("找不到标准音文件！");
    model = std::move(*modelBytes);
    return std::nullopt;
}

// Encouraging mode skips the check, and so does a score of 100 with return code 0. A score of 100
// with code 3 is still checked.
bool AttemptScorer::runsOffScriptCheck(const assess::AResult& record) const {
    if (settings_.strictDegree >= 2) return false;
    return !(record.sentenceScore >= 100 && record.returnCode == 0);
}

// Compiles a grammar from the sentence's text and word count, then lets the recogniser hear the
// attempt against it. A grammar that does not compile, or a recognition that reached no judgement,
// returns false, so the engine's score stands.
bool AttemptScorer::isOffScript(const Attempt& attempt, const assess::AResult& record) const {
    const fs::path grammarFolder = fnd::StorageFolders::tmp() / "Data" / "Gram8dir2";
    std::error_code error;
    fs::create_directories(grammarFolder, error);
    const std::string grammar = speech::offScriptGrammar(attempt.sentence->contentString, record.wordNum);
    const speech::GrammarStatus compiled =
        engines_->compileGrammar(resource("Data").string(), grammar, grammarFolder.string() + "/", "Lang");
    if (compiled != speech::GrammarStatus::Compiled) {
        fnd::Log::info(kLogTag, "the off-script grammar did not compile: " + speech::describe(compiled));
        return false;
    }
    const std::string audio = recogniserCopy(attempt.recordingPath);
    const std::string jac = (fnd::StorageFolders::tmp() / "recosession.jac").string();
    // Clears a file left by an earlier attempt, since the same path is used each time.
    fs::remove(jac, error);
    const speech::Recognition heard =
        engines_->recogniseRecording(grammarFolder.string() + "/", audio, jac);
    if (!heard.judged()) {
        fnd::Log::info(kLogTag, "the off-script check could not judge the attempt: " + speech::describe(heard));
        return false;
    }
    // A judged attempt is off-script when nothing was recognised or when the recognised text
    // contains "FILL".
    return !heard.recognised() || heard.text->find("FILL") != std::string::npos;
}

// The recording under the name whose first letter tells the recogniser the strictness.
std::string AttemptScorer::recogniserCopy(const std::string& recordingPath) const {
    const fs::path recording(recordingPath);
    const fs::path named =
        recording.parent_path() / (settings_.strictDegree == 1 ? "ArecordedFile.wav" : "NrecordedFile.wav");
    // When the recorder already used this name there is nothing to copy, and copying a file onto
    // itself would be an error.
    if (recording != named) {
        std::error_code error;
        fs::copy_file(recording, named, fs::copy_options::overwrite_existing, error);
        if (error) fnd::Log::warning(kLogTag, "cannot copy the recording for the recogniser: " + error.message());
    }
    return named.string();
}

// Also usable without getResult, for it needs only a record. The walk must finish before the
// displays are moved into the result.
AttemptOutcome AttemptScorer::saveResult(const assess::AResult& record, const Sentence& sentence,
                                         Result& result) const {
    auto sentenceResult = std::make_shared<SentenceResult>();
    sentenceResult->currentScore = record.sentenceScore;
    sentenceResult->numberOfWord = record.wordNum;
    sentenceResult->isReturnCodePositive = record.returnCode >= 0;
    SentenceDisplays displays(sentence.contentString, settings_.tablet);
    SyllableWalk(record, sentence.contentString, *sentenceResult, displays).run();
    // The walk does not colour syllables of a failed record, so the whole text gets one colour
    // here.
    if (record.returnCode < 0) displays.colourAllAmber();
    // Read before setSentenceResult replaces it. The count goes 1, 2 and then stays at 2, which is
    // enough for the pass rule below.
    const auto previous = result.sentenceResultWithSentenceIndexID(sentence.sentenceIndexID);
    sentenceResult->exerciseCount = std::min<std::int64_t>((previous ? previous->exerciseCount : 0) + 1, 2);
    sentenceResult->sentenceDisplay = std::move(displays.plain());
    sentenceResult->highlightedSentenceDisplay = std::move(displays.highlighted());
    result.setSentenceResult(sentenceResult, sentence.sentenceIndexID);

    AttemptOutcome outcome;
    outcome.stored = sentenceResult;
    outcome.returnCode = record.returnCode;
    outcome.sentenceScore = record.sentenceScore;
    // With a pass score of 75, 74 is red and 75 has the pass colour.
    outcome.scoreColor = record.sentenceScore < settings_.passScore ? ui::Color::red() : kPassColour;
    // A score of 82 shows as "82" for code 0 and as "82?" for codes 1 to 4; other codes leave the
    // label's text alone.
    if (record.returnCode == 0) outcome.scoreText = std::to_string(record.sentenceScore);
    else if (record.returnCode > 0 && record.returnCode <= 4) outcome.scoreText = std::to_string(record.sentenceScore) + "?";
    // A second attempt passes whatever its score. A negative code fails the first condition, so
    // the penalty of 1.0 can apply only from the second attempt on.
    const bool passed = (sentenceResult->isReturnCodePositive && sentenceResult->currentScore >= settings_.passScore) ||
                        sentenceResult->exerciseCount >= 2;
    if (passed && record.returnCode == kSlightlyDisfluent) outcome.fluencyPenalty = 0.5;
    if (passed && record.returnCode == kNotFluent) outcome.fluencyPenalty = 1.0;
    return outcome;
}

}  // namespace practice
