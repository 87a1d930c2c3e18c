/*
 * Makes the material for the assessment tests and runs the assessment on it. Speech comes from
 * SpeechFixture, variants from sox run through the shell, and everything lands in one temporary
 * folder whose path is kept in folderPath(). The folder is created by the first call of folder()
 * and removed by a global test environment at the end. A failed sox variant, folder or prompt pack
 * throws, while run() only reports false.
 */
#include "AssessmentFixture.h"

#include "engines/assessment/Assessment.h"
#include "engines/assessment/files/PromptPack.h"
#include "engines/assessment/files/WaveFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <stdlib.h>

namespace assess::testing {
namespace {

using speechfixture::SpeechFixture;

std::string& folderPath() {
    static std::string path;
    return path;
}

// Removes the process' fixture folder when the test program ends.
class FixtureCleanup : public ::testing::Environment {
public:
    void TearDown() override {
        // Reads folderPath() and not folder(), which would create a folder just to delete it.
        if (folderPath().empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(folderPath(), ignored);
    }
};

// Registered during static initialisation, before the tests start. GoogleTest takes ownership of
// the object, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const cleanup = ::testing::AddGlobalTestEnvironment(new FixtureCleanup);

// A prompt clip: the spoken text without the silence around it.
SamplePool promptClip(const std::string& text) {
    const SpeechFixture::Utterance u = SpeechFixture::speak(text, "en-us");
    // Keeps the samples from the start of the first word to the end of the last, e.g. 800 to 9600
    // gives 8800 samples. The utterance must have at least one word.
    const auto first = u.audio.samples.begin() + u.words.front().start;
    return SamplePool{std::vector<int16_t>(first, u.audio.samples.begin() + u.words.back().end)};
}

}  // namespace

bool AssessmentFixture::run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

bool AssessmentFixture::soxAvailable() {
    static const bool available = run("command -v sox");
    return available;
}

const std::string& AssessmentFixture::folder() {
    if (folderPath().empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "assessment-fixtures-XXXXXX").string();
        // mkdtemp replaces the six X in place, so the string must be writable. If it fails,
        // folderPath() stays empty and the next call tries again.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        folderPath() = pattern + "/";
    }
    return folderPath();
}

std::string AssessmentFixture::soxVariant(const std::string& input, const std::string& name,
                                          const std::string& effects) {
    const std::string out = folder() + name + ".wav";
    // The effects follow the output file, as sox expects. The quotes allow names with spaces, such
    // as "a little slower", but not names with a single quote.
    if (!run("sox -R '" + input + "' -r 8000 -c 1 -b 16 -e signed-integer '" + out + "' " + effects))
        throw std::runtime_error("sox failed for " + name);
    return out;
}

std::string AssessmentFixture::writeWave(const std::string& name, const SamplePool& pool) {
    const std::string out = folder() + name + ".wav";
    WaveFile::SaveWaveFile(out, pool);
    return out;
}

AssessmentFixture::Sentence AssessmentFixture::speak(const std::string& name, const std::string& text,
                                                     const std::string& voice, int rate) {
    const SpeechFixture::Utterance u = SpeechFixture::speak(text, voice, rate);
    Sentence s{folder() + name + ".wav", u.words, SpeechFixture::meta(u)};
    SpeechFixture::save(u, s.wav, folder() + name + ".meta");
    return s;
}

const std::string& AssessmentFixture::promptFolder() {
    // The lambda runs once per process; if it throws, the next call starts over.
    static const std::string dir = [] {
        static const char* texts[10] = {"I cannot hear you.", "Good.", "Listen to this.", "Well done.",
                                        "Try to read more smoothly.", "Do not puff into the microphone.",
                                        "Please speak louder.", "Excellent!", "It is a little noisy.",
                                        "You said."};
        std::vector<SamplePool> spoken;
        for (const char* text : texts) spoken.push_back(promptClip(text));
        std::vector<SamplePool> clips;
        // Each variant repeats the same ten clips, so clip n of variant v is number 10 * v + n and
        // sounds the same in each.
        for (int v = 0; v < PromptPack::kVariants; ++v) clips.insert(clips.end(), spoken.begin(), spoken.end());
        const std::string prompts = folder() + "prompts/";
        std::filesystem::create_directories(prompts);
        if (!PromptPack::write(prompts + PromptPack::kFileName, clips)) throw std::runtime_error("cannot write the prompt pack");
        return prompts;
    }();
    return dir;
}

AResult AssessmentFixture::assess(const Sentence& reference, const std::string& learnerWav) {
    return DiagnoseEmbeddedInterface1(reference.wav.c_str(), learnerWav.c_str(),
                                      reinterpret_cast<const char*>(reference.meta.data()),
                                      static_cast<int32_t>(reference.meta.size()), promptFolder().c_str());
}

}  // namespace assess::testing
