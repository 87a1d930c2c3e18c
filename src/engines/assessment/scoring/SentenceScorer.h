#pragma once

#include "engines/assessment/files/MetaResult.h"
#include "engines/assessment/scoring/PhoneScorer.h"
#include "engines/assessment/scoring/SignalVerdicts.h"

#include <cstdint>
#include <vector>

namespace assess {

// Lifting, the worst phone and word, the sentence score and the caps.
class SentenceScorer {
public:
    static void finish(const MetaResult& meta, const std::vector<int32_t>& liftedPhones, bool uneven,
                       const SignalVerdicts& verdicts, PhoneScorer::Scores& scores);

private:
    static void lift(const std::vector<int32_t>& liftedPhones, PhoneScorer::Scores& scores);
    static int32_t meanOfLowest(const std::vector<int32_t>& phone, int32_t count);
    static void cap(int32_t limit, PhoneScorer::Scores& scores);
};

}  // namespace assess
