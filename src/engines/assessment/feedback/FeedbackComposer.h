#pragma once

#include "engines/assessment/files/SamplePool.h"
#include "engines/assessment/scoring/SignalVerdicts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assess {

// Composes the feedback recording from prompt clips of the pack and excerpts of the two recordings.
class FeedbackComposer {
public:
    // One piece of the feedback recording: a prompt clip (1..10 within its variant) or an excerpt.
    struct Piece {
        enum Kind { Clip, Reference, Learner } kind = Clip;
        int clip = 0;
        bool operator==(const Piece&) const = default;
    };

    // The pieces for the given Q10 scores and verdicts, first matching rule wins. The learner
    // excerpt only ever follows the optional clip 10.
    static std::vector<Piece> sequence(int32_t feedbackScore, int32_t sentenceScore,
                                       const SignalVerdicts& verdicts);
    // The pack variant (0..2) for the given Q10 scores.
    static int variant(int32_t feedbackScore, int32_t sentenceScore);

    // Reads the pieces' clips from promptFolder + "wavpathw.pac" and writes the recording to path.
    // Writes nothing when the pack or a required clip cannot be read; a missing clip 10 drops
    // itself and the learner excerpt. Returns true when the recording was written.
    static bool FixCreateFeedback2(const std::string& promptFolder, const std::string& path,
                        int32_t feedbackScore, int32_t sentenceScore, const SignalVerdicts& verdicts,
                        const SamplePool& referenceExcerpt, const SamplePool& learnerExcerpt);
};

}  // namespace assess
