#pragma once

#include "engines/assessment/numeric/IntMatrixD.h"
#include "engines/assessment/files/MetaResult.h"

#include <cstdint>
#include <vector>

namespace assess {

// Moves the frame spans of phones and words off quiet edge frames of the processed reference.
class SpanRefiner {
public:
    static constexpr int32_t kQuiet = 22938 * 8192 + 80530640;

    static void refine(MetaResult& meta, const IntMatrixD& processedReference);
    // Up to three moves of each end while the edge frame is quiet; never below two frames.
    static void refineSpan(int32_t& start, int32_t& end, const std::vector<int32_t>& level);
};

}  // namespace assess
