#pragma once

#include "engines/assessment/alignment/AlignmentResult.h"
#include "engines/assessment/numeric/IntMatrixD.h"
#include "engines/assessment/numeric/IntVector.h"
#include "engines/assessment/files/MetaResult.h"

#include <string>

namespace assess {

// Lines the learner recording up with the reference and prepares what scoring measures.
class Alignment {
public:
    struct Input {
        IntMatrixD& reference;  // raw reference features (after the word-level lift)
        IntMatrixD& learner;    // raw learner features
        MetaResult& meta;       // its spans are refined in place
        ConstIntVector referenceEnergy;
        ConstIntVector learnerEnergy;
        int32_t mode;
        bool singleWord;
        const std::string& referencePath;
    };

    // 0, or the status code of the failure (-3 for a failed alignment, allocation codes).
    static int16_t run(const Input& in, AlignmentResult& out);

private:
    static int16_t align(const Input& in, AlignmentResult& out);
    static int16_t compare(const Input& in, IntMatrixD& warped, AlignmentResult& out);
};

}  // namespace assess
