#pragma once

#include "engines/assessment/numeric/IntVector.h"

#include <cstdint>
#include <vector>

namespace assess {

// Finds the speech in a learner recording on frames of 160 samples, trims the recording to it
// and judges its level and background noise.
class Endpointer {
public:
    static constexpr int32_t kFrame = 160;

    struct Result {
        int32_t offset = 0;  // samples cut from the front
        int weak = 0;        // 0 normal, 1 weak, 2 nothing heard
        int noise = 0;       // 0 clean, 1 a little noisy, 2 noisy
    };

    // Trims x in place (its block must hold at least 400 spare zeroed slots past its count).
    static Result endpointingInt(IntVector x, int32_t wordCount);

    // Per-frame mean magnitudes (frames 1-based in slots 1..F, slot 0 unused), samples past the
    // end counting as 0.
    static std::vector<int32_t> frameLevels(ConstIntVector x);

private:
    struct Span {
        int32_t start;
        int32_t end;
    };
    static Span findSpeech(const std::vector<int32_t>& s, int32_t lo, int32_t wordCount, int& weak);
    static int32_t extendLongSentence(const std::vector<int32_t>& s, Span span, int32_t lo);
    static int32_t noiseLevel(const std::vector<int32_t>& s, Span span, int32_t lo);
    static void trim(IntVector x, const std::vector<int32_t>& s, Span span, int32_t noiseLevel);
};

}  // namespace assess
