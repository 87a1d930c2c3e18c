#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One scored word of a sentence result (kept in memory during a round, not archived).
class WordResult {
public:
    std::int64_t numberOfSyllable = 0;
    std::vector<std::string> syllableString; // the syllables' texts, in order
    std::vector<std::int64_t> syllableScore; // each syllable's band 0..10

    // The weight of a syllable band: 0 up to band 3, then 0.2, 0.5, 0.6, 0.75, 0.82, 0.92, 1.0;
    // the inexact ones are the single-precision values widened to double. Other values: 0.
    static double getSyllableCountValue(std::int64_t band);
    // The sum of the syllables' weights.
    double wordScore() const;
};
