#pragma once

#include "engines/assessment/AResult.h"
#include "engines/assessment/SamplePool.h"

#include <string>
#include <vector>

namespace assess::testing {

// Recordings, metas and a prompt pack generated at test time with espeak-ng and sox, in a
// temporary folder shared by the tests of one process.
class AssessmentFixture {
public:
    // Words of a sentence with their sample spans in the generated recording.
    struct SpokenWord {
        std::string text;
        int start = 0;
        int end = 0;
    };
    struct Sentence {
        std::string wav;
        std::vector<SpokenWord> words;
        std::vector<unsigned char> meta;
    };

    static bool toolsAvailable();
    // The shared folder (created on first use), ending with '/'.
    static const std::string& folder();

    // Speaks each word separately, trims it and joins them with short pauses: word boundaries
    // are then known exactly. The meta splits every word into phones of up to two letters.
    static Sentence speak(const std::string& name, const std::vector<std::string>& words);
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
