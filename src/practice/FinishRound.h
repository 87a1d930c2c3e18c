#pragma once

#include <cstdint>
#include <memory>

class DataSource;
class Result;

namespace practice {

// The completeness weight of a round of `sentencesNum` sentences: 0 for one sentence, then 0.05,
// 0.15, 0.3, 0.5, 0.8 and 1.0 from seven on (single-precision values widened to double).
double completenessWeight(std::int64_t sentencesNum);

// Whether any reading of the round was accepted: scored with an engine status of 0 or above (not
// refused, not silent).
bool anyReadingAccepted(const Result& result);

// The end of a scored round: fills the round's fields of the result (sentences done, follow-read
// type, practice mode, completeness from the round's fluency penalty) and stores it, which dates
// and scores it. A round in which no reading was accepted has the worst completeness (1) and is
// dated and scored but not stored, as there is nothing to send; false then.
bool finishRound(const std::shared_ptr<Result>& result, std::int64_t currentSentenceIndex, std::int64_t readMode,
                 double notFluentNoisy, DataSource& dataSource);

}  // namespace practice
