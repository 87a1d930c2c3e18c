#include "AssessmentFixture.h"

#include "engines/assessment/Assessment.h"
#include "engines/assessment/MetaWriter.h"
#include "engines/assessment/PromptPack.h"
#include "engines/assessment/WaveFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

namespace assess::testing {
namespace {

constexpr int kLead = 2400;
constexpr int kGap = 640;

// Phones of up to two letters, spans split in proportion to their letters.
std::vector<MetaWriter::Phone> phonesOf(const AssessmentFixture::SpokenWord& w) {
    std::vector<MetaWriter::Phone> phones;
    const auto letters = static_cast<int>(w.text.size());
    for (int i = 0; i < letters; i += 2) {
        const int n = std::min(2, letters - i);
        MetaWriter::Phone p;
        p.letters = w.text.substr(static_cast<size_t>(i), static_cast<size_t>(n));
        p.start = w.start + (w.end - w.start) * i / letters;
        p.end = w.start + (w.end - w.start) * (i + n) / letters;
        phones.push_back(p);
    }
    return phones;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Removes the shared fixture folder when the test program ends.
class FixtureCleanup : public ::testing::Environment {
public:
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                        ("assessment-fixtures-" + std::to_string(::getpid())),
                                    ignored);
    }
};

[[maybe_unused]] ::testing::Environment* const cleanup = ::testing::AddGlobalTestEnvironment(new FixtureCleanup);

}  // namespace

bool AssessmentFixture::run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

bool AssessmentFixture::toolsAvailable() {
    static const bool available = run("command -v espeak-ng") && run("command -v sox");
    return available;
}

const std::string& AssessmentFixture::folder() {
    static const std::string dir = [] {
        auto path = std::filesystem::temp_directory_path() / ("assessment-fixtures-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path.string() + "/";
    }();
    return dir;
}

std::string AssessmentFixture::soxVariant(const std::string& input, const std::string& name,
                                          const std::string& effects) {
    const std::string out = folder() + name + ".wav";
    if (!run("sox '" + input + "' -r 8000 -c 1 -b 16 -e signed-integer '" + out + "' " + effects))
        throw std::runtime_error("sox failed for " + name);
    return out;
}

std::string AssessmentFixture::writeWave(const std::string& name, const SamplePool& pool) {
    const std::string out = folder() + name + ".wav";
    WaveFile::SaveWaveFile(out, pool);
    return out;
}

static SamplePool spokenClip(const std::string& name, const std::string& text) {
    const std::string raw = AssessmentFixture::folder() + name + "_raw.wav";
    if (!AssessmentFixture::run("espeak-ng -v en-us -s 150 -w '" + raw + "' '" + text + "'"))
        throw std::runtime_error("espeak-ng failed for " + text);
    const std::string trimmed = AssessmentFixture::soxVariant(
        raw, name, "silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse");
    auto pool = WaveFile::ReadWaveFile(trimmed);
    if (!pool) throw std::runtime_error("cannot read " + trimmed);
    return *pool;
}

AssessmentFixture::Sentence AssessmentFixture::speak(const std::string& name, const std::vector<std::string>& words) {
    Sentence s;
    SamplePool all;
    all.samples.assign(kLead, 0);
    std::vector<MetaWriter::Word> metaWords;
    for (size_t i = 0; i < words.size(); ++i) {
        const SamplePool clip = spokenClip(name + "_w" + std::to_string(i), words[i]);
        if (i > 0) all.samples.insert(all.samples.end(), kGap, 0);
        SpokenWord w{upper(words[i]), all.count(), all.count() + clip.count()};
        all.samples.insert(all.samples.end(), clip.samples.begin(), clip.samples.end());
        metaWords.push_back({w.text, phonesOf(w)});
        s.words.push_back(w);
    }
    all.samples.insert(all.samples.end(), kLead, 0);
    s.wav = writeWave(name, all);
    s.meta = MetaWriter::write(metaWords);
    std::ofstream(folder() + name + ".meta", std::ios::binary)
        .write(reinterpret_cast<const char*>(s.meta.data()), static_cast<std::streamsize>(s.meta.size()));
    return s;
}

const std::string& AssessmentFixture::promptFolder() {
    static const std::string dir = [] {
        static const char* texts[10] = {"I cannot hear you.", "Good.", "Listen to this.", "Well done.",
                                        "Try to read more smoothly.", "Do not puff into the microphone.",
                                        "Please speak louder.", "Excellent!", "It is a little noisy.",
                                        "You said."};
        std::vector<SamplePool> clips;
        for (int v = 0; v < PromptPack::kVariants; ++v)
            for (int c = 0; c < PromptPack::kClipsPerVariant; ++c)
                clips.push_back(spokenClip("prompt" + std::to_string(10 * v + c + 1), texts[c]));
        const std::string prompts = folder() + "prompts/";
        std::filesystem::create_directories(prompts);
        PromptPack::write(prompts + PromptPack::kFileName, clips);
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
