#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace assess {

// What the alignment of the learner to the reference leaves for scoring. Vectors are 1-based
// (slot 0 unused): per reference frame f or per learner frame l.
struct AlignmentResult {
    std::vector<int32_t> distance;        // D[f]
    std::vector<int32_t> referenceLevel;  // R[f]
    std::vector<int32_t> learnerLevel;    // W[f], warped learner
    std::vector<uint8_t> held;            // H[f]
    std::vector<int32_t> heldCount;       // C[l]
    std::vector<uint8_t> stretched;       // S[l]
    std::vector<uint8_t> extra;           // X[l]
    std::vector<int32_t> pathReference;   // path cells: reference frames (1-based values)
    std::vector<int32_t> pathLearner;     // path cells: learner frames
    int32_t learnerStart = 1;             // l1
    int32_t learnerEnd = 1;               // l2
    int32_t bandShift = 0;                // k, 0..3
    bool silenceShortage = false;
    std::optional<std::vector<int16_t>> analysis;  // a_0..a_{P-1} when the analysis file is valid
};

}  // namespace assess
