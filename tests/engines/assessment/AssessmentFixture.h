#pragma once

#include "engines/assessment/AResult.h"
#include "engines/assessment/files/SamplePool.h"
#include "speechfixture/SpeechFixture.h"

#include <string>
#include <vector>

namespace assess::testing {

// Recordings, metas and a prompt pack spoken at test time by libespeak-ng (continuous speech with
// the synthesiser's own word and phone boundaries, see speechfixture), with variants made by sox,
// in a fresh temporary folder of the test process that is removed when the process ends.
class AssessmentFixture {
public:
    struct Sentence {
        std::string wav;
        std::vector<speechfixture::SpeechFixture::Word> words;
        std::vector<unsigned char> meta;
    };

    // sox, for the variants of a recording.
    static bool soxAvailable();
    // The process' folder (created on first use), ending with '/'.
    static const std::string& folder();

    // Speaks `text` as one utterance into folder()/name.wav and folder()/name.meta.
    static Sentence speak(const std::string& name, const std::string& text, const std::string& voice = "en-us",
                          int rate = speechfixture::SpeechFixture::kDefaultRate);
    // Runs sox on `input` with the given effects into folder()/name.wav; returns that path.
    static std::string soxVariant(const std::string& input, const std::string& name, const std::string& effects);
    // folder()/name.wav holding the samples.
    static std::string writeWave(const std::string& name, const SamplePool& pool);
    // A prompt pack in folder()/prompts/ made from spoken clips; returns that folder.
    static const std::string& promptFolder();

    static AResult assess(const Sentence& reference, const std::string& learnerWav);
    static bool run(const std::string& command);
};

}  // namespace assess::testing
