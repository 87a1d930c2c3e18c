#pragma once

#include "core/WordResult.h"
#include "platform/ui/AttributedText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One follow-read sentence of a running round (kept in memory, not archived).
class SentenceResult {
public:
    ui::AttributedText sentenceDisplay;            // the coloured sentence of a normal row
    ui::AttributedText highlightedSentenceDisplay; // the coloured sentence of the row in focus
    double currentScore = 0.0;          // the engine's sentence score of the last attempt, 0..100
    std::int64_t numberOfWord = 0;      // words scored by the engine
    std::int64_t numberOfSyllable = 0;  // syllables over all words
    std::vector<std::shared_ptr<WordResult>> wordResults;
    std::int64_t goodPronunciation = 0;    // syllables above band 6
    std::int64_t generalPronunciation = 0; // syllables of band 4 to 6
    std::int64_t badPronunciation = 0;     // syllables below band 4, or of a refused attempt
    std::int64_t exerciseCount = 0;        // scored attempts (dictation: plays of the audio)
    bool isReturnCodePositive = false;     // the engine status was 0 or above

    // The sum of the word scores.
    double scoreFromWord() const;
};
