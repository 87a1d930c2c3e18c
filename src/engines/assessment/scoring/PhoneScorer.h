#pragma once

#include "engines/assessment/alignment/AlignmentResult.h"
#include "engines/assessment/numeric/IntVector.h"
#include "engines/assessment/files/MetaResult.h"
#include "engines/assessment/scoring/SignalVerdicts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assess {

// Phone, word and sentence scores (Q10) of an aligned learner recording, with the fluency verdict.
class PhoneScorer {
public:
    struct Input {
        const MetaResult& meta;  // refined spans
        const AlignmentResult& alignment;
        ConstIntVector learnerEnergy;
        int32_t loudFrames;
        const std::vector<int32_t>& liftedPhones;
        bool singleWord;
    };

    struct Scores {
        std::vector<int32_t> phone;  // 1-based Q10 phone scores
        int32_t feedback = 0;
        int32_t sentence = 0;
        int32_t worstPhone = 1;      // 1-based
        int32_t worstWord = 0;       // 1-based, 0 when none
        std::string missedText;
        int16_t status = 0;          // 0, or the failure code
    };

    // Scores the phones; verdicts' fluency (and noise) are updated.
    static Scores score(const Input& in, SignalVerdicts& verdicts);
    // The first word (1-based) whose end frame lies after the frame; 0 when none.
    static int32_t FindWord(const MetaResult& meta, int32_t frame);

private:
    struct Values {
        std::vector<int32_t> v;        // 1-based phone values
        std::vector<uint8_t> flagged;  // 1-based
        int32_t heldPhones = 0;        // phones with a held fraction above 0.75
    };
    static int16_t summarise(const Input& in, Values& values);
    static void weigh(const Input& in, Values& values);
    static void flag(const Input& in, Values& values);
    static std::string missedWords(const Input& in, Values& values);
};

}  // namespace assess
