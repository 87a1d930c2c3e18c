#pragma once

#include "engines/assessment/alignment/AlignmentResult.h"
#include "engines/assessment/numeric/IntVector.h"
#include "engines/assessment/files/MetaResult.h"
#include "engines/assessment/files/SamplePool.h"

#include <cstdint>

namespace assess {

// The stretches of the reference and the learner recordings around the worst word that the
// feedback recording plays, each padded with 1500 zero samples on both sides.
class FeedbackExcerpts {
public:
    static constexpr int32_t kPadding = 1500;

    // From the scaled reference samples: the word's samples widened by 50, each * 38 >> 5.
    static SamplePool reference(ConstIntVector scaledReference, const MetaWord& word);
    // From the normalised learner samples: the learner frames aligned to the word, * 38 >> 15.
    static SamplePool learner(ConstIntVector normalisedLearner, const AlignmentResult& alignment,
                              const MetaWord& word);
    // The middle path position (0-based) holding the reference frame; `fallback` when none.
    static int32_t FindIndex(const AlignmentResult& alignment, int32_t referenceFrame, int32_t fallback);

private:
    static SamplePool excerpt(ConstIntVector x, int32_t first, int32_t last, int shift);
};

}  // namespace assess
