#pragma once

#include "engines/assessment/files/SamplePool.h"

#include <cstdint>
#include <string>
#include <vector>

namespace speechfixture {

// A sentence spoken by libespeak-ng as one continuous utterance, as the assessment engine reads a
// reference: 8000 Hz mono 16-bit samples with 0.3 s of silence before and after, and every word
// with its phones at the sample spans the synthesiser reported for its phonemes.
class SpeechFixture {
public:
    static constexpr int kSampleRate = 8000;
    static constexpr int kPaddingSamples = 2400;
    static constexpr int kDefaultRate = 150;  // words per minute
    static constexpr int kMaxPhonesPerWord = 15;

    struct Phone {
        std::string letters;   // the run of the word's letters the phone stands for
        std::string phonemes;  // the synthesiser's phoneme names, joined by spaces
        int start = 0;         // samples
        int end = 0;
    };
    struct Word {
        std::string text;  // upper case, as the sentence meta holds it
        int start = 0;
        int end = 0;
        std::vector<Phone> phones;
    };
    struct Utterance {
        assess::SamplePool audio;
        std::vector<Word> words;
    };

    // Words are the runs of ASCII letters, digits and apostrophes of `text`. Throws
    // std::invalid_argument for an unknown voice, a rate outside 80-450 words per minute or a text
    // without words, std::runtime_error when the synthesiser fails or leaves a word unspoken.
    static Utterance speak(const std::string& text, const std::string& voice, int rate = kDefaultRate);
    // The sentence meta bytes of the utterance (every phone weighs 1).
    static std::vector<std::uint8_t> meta(const Utterance& utterance);
    // Writes the recording and its meta; throws std::runtime_error when a file cannot be written.
    static void save(const Utterance& utterance, const std::string& wavPath, const std::string& metaPath);
};

}  // namespace speechfixture
