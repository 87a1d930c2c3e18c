/*
 * Turns a lesson description into recordings, then into a package and an analysis archive. The
 * constructor speaks each sentence once and keeps its meta, phone count, syllable count and
 * optional teacher MP3; package(), writeAnalysisZip() and check() only read those results. The
 * reference recordings stay on disk as "1.wav", "2.wav" and so on, and package() and check() open
 * them again, so the work folder must outlive those calls. The names carry no lesson id, so
 * lessons in use together need separate folders.
 */
#include "democontent/DemoLesson.h"
#include "democontent/DemoTools.h"

#include "core/package/CoursewareWriter.h"
#include "core/zip/ZipArchive.h"
#include "engines/assessment/Assessment.h"
#include "engines/assessment/AStatusCode.h"
#include "engines/recogniser/compiler/CallFlex.h"
#include "platform/media/Mp3Encoder.h"
#include "speechfixture/SpeechFixture.h"

#include <cctype>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace democontent {

namespace fs = std::filesystem;
using speechfixture::SpeechFixture;

namespace {

// Zip entries carry their files' times: one fixed time keeps the archives the same run to run.
const fs::file_time_type kFixedTime = fs::file_time_type::clock::from_sys(
    std::chrono::sys_seconds{std::chrono::sys_days{std::chrono::year{2024} / 9 / 1}});

std::string readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Vowel groups of each word, at least one a word: the syllable count the lesson shows.
std::int32_t syllablesOf(const std::string& text)
{
    std::int32_t total = 0, inWord = 0;
    bool wasVowel = false, inLetters = false;
    // The added blank closes the last word, which is counted only when a non-letter follows it.
    for (char raw : text + " ") {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(raw)));
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'') {
            const bool vowel = std::string("aeiouy").find(c) != std::string::npos;
            // Only the first vowel of a run counts: "tea" has one group, "like" has two because
            // its final e counts.
            inWord += vowel && !wasVowel ? 1 : 0;
            wasVowel = vowel;
            inLetters = true;
        } else if (inLetters) {
            total += std::max(inWord, 1);
            inWord = 0;
            wasVowel = inLetters = false;
        }
    }
    return total;
}

// The recogniser's words of a sentence: its letters, digits and apostrophes, lower case.
std::string grammarWords(const std::string& text)
{
    std::string words;
    bool gap = true;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '\'') {
            // The blank is written only when another word starts, so the result has none at either
            // end: "Well, it's 9!" becomes "well it's 9".
            if (gap && !words.empty())
                words += ' ';
            words += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            gap = false;
        } else {
            gap = true;
        }
    }
    return words;
}

// The analysis file of a reference whose meta has `phones` phones: the count, then 3P + 2 values
// of 0, which the engine scores as no file.
std::string analysisBytes(std::int32_t phones)
{
    // Two bytes of count plus 3P + 2 values of two bytes make 6P + 6 bytes, so 5 phones give 36.
    std::string bytes(static_cast<std::size_t>(6 * phones + 6), '\0');
    // The count is stored low byte first: 300 phones give 0x2c, 0x01.
    bytes[0] = static_cast<char>(phones & 0xff);
    bytes[1] = static_cast<char>((phones >> 8) & 0xff);
    return bytes;
}

std::string label(const DemoLesson& lesson, const nlohmann::json& sentence)
{
    return "lesson " + std::to_string(lesson.lessonId()) + " sentence \"" + sentence.value("text", "") + "\"";
}

}  // namespace

// Does all the speech work up front, so a constructed lesson is complete. A missing "lessonId",
// "lessonName" or "sentences" throws. Sentences are numbered from 1 in description order, and the
// analysis entries later count the same way.
DemoLesson::DemoLesson(const nlohmann::json& description, Voices voices, fs::path work)
    : lessonId_(description.at("lessonId").get<std::int64_t>()),
      name_(description.at("lessonName").get<std::string>()),
      voices_(std::move(voices)),
      work_(std::move(work))
{
    fs::create_directories(work_);
    std::size_t number = 1;
    for (const nlohmann::json& sentence : description.at("sentences"))
        sentences_.push_back(speak(sentence, number++));
}

// One utterance supplies the recording, the meta and the phone count, which keeps the three
// consistent. The meta is also held in memory, and that copy is what package() and check() use.
DemoLesson::Sentence DemoLesson::speak(const nlohmann::json& description, std::size_t number) const
{
    Sentence sentence;
    sentence.description = description;
    const std::string text = description.at("text").get<std::string>();
    const SpeechFixture::Utterance utterance = SpeechFixture::speak(text, voices_.reference);
    sentence.reference = work_ / (std::to_string(number) + ".wav");
    const fs::path metaPath = work_ / (std::to_string(number) + ".wav.meta");
    SpeechFixture::save(utterance, sentence.reference.string(), metaPath.string());
    sentence.meta = SpeechFixture::meta(utterance);
    // This sum fixes the size of the sentence's analysis file.
    for (const SpeechFixture::Word& word : utterance.words)
        sentence.phones += static_cast<std::int32_t>(word.phones.size());
    sentence.syllables = syllablesOf(text);
    // Teacher audio is opt-in. Without "teacher" the MP3 stays empty, and package() passes it on
    // empty.
    if (description.value("teacher", false)) {
        const SpeechFixture::Utterance teacher = SpeechFixture::speak(text, voices_.teacher);
        media::PcmAudio audio;
        audio.samples = teacher.audio.samples;
        sentence.teacherMp3 = media::Mp3Encoder().encode(audio);
    }
    return sentence;
}

// Builds the same content for both forms; `locked` is only handed to the writer.
std::string DemoLesson::package(bool locked) const
{
    CoursewareWriter::Content content;
    content.text1 = name_;
    content.number1 = static_cast<std::int32_t>(sentences_.size());
    for (const Sentence& sentence : sentences_) {
        CoursewareWriter::Sentence entry;
        entry.mp3 = sentence.teacherMp3;
        // A sentence counts as studied unless "study" is false. It then has no recording or model,
        // but keeps its text, role, syllables and teacher audio.
        if (sentence.description.value("study", true)) {
            entry.wav = readBytes(sentence.reference);
            entry.model.assign(sentence.meta.begin(), sentence.meta.end());
        }
        entry.text = sentence.description.at("text").get<std::string>();
        entry.nativeText = sentence.description.value("native", "");
        entry.role = sentence.description.value("role", "");
        entry.syllables = sentence.syllables;
        content.sentences.push_back(std::move(entry));
    }
    return CoursewareWriter::build(content, locked);
}

void DemoLesson::writeAnalysisZip(const fs::path& zipPath) const
{
    ZipArchive zip;
    if (!zip.createZipFile2(zipPath.string()))
        throw std::runtime_error("cannot write " + zipPath.string());
    for (std::size_t i = 0; i < sentences_.size(); ++i) {
        const std::string name = std::to_string(i + 1) + ".wav.log2";
        const fs::path file = work_ / name;
        writeBytes(file, analysisBytes(sentences_[i].phones));
        // The time must be set after the bytes are written, because writing renews it, and before
        // the file is added, because the entry takes it from there.
        fs::last_write_time(file, kFixedTime);
        if (!zip.addFileToZip(file.string(), name))
            throw std::runtime_error("cannot add " + name + " to " + zipPath.string());
    }
    // Closing can fail too, so its result is checked before the archive counts as written.
    if (!zip.closeZipFile2())
        throw std::runtime_error("cannot close " + zipPath.string());
}

// Tests each sentence in two steps, grammar first and then score, and stops at the first failure.
// It writes its grammars, prompts and learner copy below the work folder.
void DemoLesson::check(const fs::path& dataFolder) const
{
    const fs::path grammars = work_ / "grammar";
    const std::string promptFolder = (work_ / "prompts").string() + "/";
    fs::create_directories(grammars);
    fs::create_directories(promptFolder);
    for (const Sentence& sentence : sentences_) {
        const std::string grammar = "start(_S). _S --->  " + grammarWords(sentence.description.at("text")) + " | _FILL.";
        if (CallFlex(dataFolder.c_str(), grammar.c_str(), grammars.c_str(), "Lang") != 0)
            throw std::runtime_error("the grammar of " + label(*this, sentence.description) + " does not compile");
        const fs::path learner = work_ / "learner.wav";
        // The learner recording is a copy of the reference, so anything below a full score points
        // to the reference or its meta.
        fs::copy_file(sentence.reference, learner, fs::copy_options::overwrite_existing);
        const assess::AResult result = assess::DiagnoseEmbeddedInterface1(
            sentence.reference.c_str(), learner.c_str(), reinterpret_cast<const char*>(sentence.meta.data()),
            static_cast<std::int32_t>(sentence.meta.size()), promptFolder.c_str());
        // Both values are needed: a score of 100 with a nonzero status still fails.
        if (result.returnCode != 0 || result.sentenceScore != 100)
            throw std::runtime_error("the reference of " + label(*this, sentence.description) +
                                     " scores itself " + std::to_string(result.sentenceScore) + " with status " +
                                     std::to_string(result.returnCode));
    }
}

}  // namespace democontent
