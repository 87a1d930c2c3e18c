#pragma once

#include "engines/assessment/alignment/AlignmentResult.h"
#include "engines/assessment/alignment/IntDpResult.h"
#include "engines/assessment/numeric/IntMatrixD.h"
#include "engines/assessment/numeric/IntVector.h"
#include "engines/assessment/files/MetaResult.h"

#include <vector>

namespace assess {

// Warps the learner features onto the reference's time axis along the alignment path and marks
// held, stretched and extra learner frames.
class Warper {
public:
    struct Input {
        const IntMatrixD& learner;  // raw learner features (b frames)
        int32_t referenceFrames;    // a
        const IntDpResult& path;
        ConstIntVector referenceEnergy;
        ConstIntVector learnerEnergy;
        const MetaResult& meta;     // refined spans
    };

    // The warped learner (rows x a), with the marks filled into out; nullptr on allocation failure.
    static IntMatrixD* warp(const Input& in, AlignmentResult& out);
    // Raises every word but the loudest by the gap between the loudest and the second peak.
    static void Intperwordenergy_decap(IntMatrixD& warped, const MetaResult& meta);

private:
    // Learner frames (1-based) matched to each reference frame (1-based), from the path.
    static std::vector<std::vector<int32_t>> matches(const IntDpResult& path, int32_t referenceFrames);
    static bool silenceShortage(const std::vector<std::vector<int32_t>>& matched, const MetaResult& meta);
};

}  // namespace assess
