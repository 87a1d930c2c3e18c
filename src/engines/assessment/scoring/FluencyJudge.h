#pragma once

#include "engines/assessment/alignment/AlignmentResult.h"
#include "engines/assessment/numeric/IntVector.h"
#include "engines/assessment/files/MetaResult.h"
#include "engines/assessment/scoring/SignalVerdicts.h"

#include <cstdint>
#include <vector>

namespace assess {

// The fluency verdict from the held, stretched and extra learner frames and the tempo.
class FluencyJudge {
public:
    struct Input {
        const MetaResult& meta;
        const AlignmentResult& alignment;
        ConstIntVector learnerEnergy;
        int32_t loudFrames;
        int32_t flaggedPhones;
        int32_t heldLimit;                    // c: P / 3 clamped to 2..4
        const std::vector<int32_t>& phoneScores;  // 1-based Q10
    };

    // The fluency measures, all Q15.
    struct Measures {
        int32_t ratio = 0;
        int32_t jerk = 0;
        int32_t extra = 0;
        int32_t loud = 0;
    };

    static Measures measure(const Input& in);
    // Updates verdicts.fluency (and noise); returns whether the sentence is uneven.
    static bool judge(const Input& in, SignalVerdicts& verdicts);
};

}  // namespace assess
