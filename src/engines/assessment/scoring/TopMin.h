#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace assess {

// Robust summaries of a phone's frame distances, and the distance-to-score line.
class TopMin {
public:
    static constexpr int32_t kNoPeak = -67108864;

    struct Result {
        int32_t summary = 0;
        int32_t trimmedMean = 0;
        int32_t shortPeak = kNoPeak;
        int32_t longPeak = kNoPeak;
    };

    // Summary of the values (0-based) with a = 80; nothing when a value is negative or none given.
    static std::optional<Result> IntTopMin(const std::vector<int32_t>& values, int32_t a);
    // Largest moving mean of w consecutive values, the sequence prefixed by its first w - 1 values.
    static int32_t IntSegmentAve(int32_t w, const std::vector<int32_t>& values);
    // Q10 score of a distance a: the larger of two lines, at least c, at most 100 points.
    static int32_t IntCalcScore(int32_t a, int32_t b, int32_t c);
};

}  // namespace assess
