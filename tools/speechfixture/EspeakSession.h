#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace speechfixture {

// One synthesis through libespeak-ng: the samples at the synthesiser's own rate and the word and
// phoneme events that say where each word and phoneme starts. The library keeps process-wide state
// that moves on with every synthesis (the same text spoken twice in one process comes out different)
// and that nothing resets, so every call runs the library in a child process of its own
// (ChildProcess): the speech depends only on the call's text, voice and rate.
class EspeakSession {
public:
    struct WordEvent {
        int character = 0;  // 0-based index of the word's first character in the text
        int eventIndex = 0; // index of the first phoneme event after it
    };
    struct PhonemeEvent {
        std::string name;   // the synthesiser's phoneme name; pauses start with '_'
        std::int64_t sample = 0;
    };
    struct Synthesis {
        int sampleRate = 0;
        std::vector<std::int16_t> samples;
        std::vector<WordEvent> words;
        std::vector<PhonemeEvent> phonemes;
    };

    // Speaks UTF-8 `text` with the named voice ("en-us", "en-gb", "en-us+f3", ...) at `rate` words
    // per minute. Throws std::invalid_argument for an unknown voice or a rate outside 80-450, and
    // std::runtime_error when the synthesiser fails.
    static Synthesis speak(const std::string& text, const std::string& voice, int rate);
    // How many phonemes the voice gives `word` when it is said alone.
    static int phonemeCount(const std::string& word, const std::string& voice);
};

}  // namespace speechfixture
