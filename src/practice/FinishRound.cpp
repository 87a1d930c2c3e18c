/*
 * Closes a scored reading round by filling its result and choosing how it is saved. finishRound
 * first asks anyReadingAccepted, and only an accepted round gets its completeness from
 * completenessWeight and goes to the data source. Otherwise the result saves its own data and the
 * caller gets false.
 */
#include "practice/FinishRound.h"

#include "core/DataSource.h"
#include "core/Result.h"
#include "core/SentenceResult.h"

#include <algorithm>
#include <array>

namespace practice {

namespace {
// The completeness of a round in which nothing was read: all of it missing.
constexpr double kNothingRead = 1.0;
}  // namespace

double completenessWeight(std::int64_t sentencesNum) {
    static constexpr std::array<float, 7> kWeights{0.0f, 0.0f, 0.05f, 0.15f, 0.3f, 0.5f, 0.8f};
    // Both bounds are tested before the lookup, so the index stays within 1 to 6. The float 0.05f
    // widened to double is not exactly 0.05, so double literals in the table would shift stored
    // values slightly.
    if (sentencesNum >= 7) return 1.0;
    if (sentencesNum < 1) return 0.0;
    return static_cast<double>(kWeights[static_cast<std::size_t>(sentencesNum)]);
}

bool anyReadingAccepted(const Result& result) {
    // An entry can hold a null pointer, which counts as not accepted. An empty round gives false.
    return std::ranges::any_of(result.sentenceResults(),
                               [](const auto& entry) { return entry.second && entry.second->isReturnCodePositive; });
}

bool finishRound(const std::shared_ptr<Result>& result, std::int64_t currentSentenceIndex, std::int64_t readMode,
                 double notFluentNoisy, DataSource& dataSource) {
    result->sentencesNum = currentSentenceIndex + 1;
    result->uploadMp3Num = 0;
    result->resultType = Result::FollowRead;
    result->readMode = readMode;
    if (!anyReadingAccepted(*result)) {
        result->complete = kNothingRead;
        result->saveResultData();
        return false;
    }
    // Five sentences with a penalty of 2 give 0.5 * 2 / 5 = 0.2. The count is tested because an
    // index of -1 would otherwise divide by zero.
    result->complete = result->sentencesNum > 0 ? completenessWeight(result->sentencesNum) * notFluentNoisy /
                                                      static_cast<double>(result->sentencesNum)
                                                : 0.0;
    dataSource.saveNewResult(result);
    return true;
}

}  // namespace practice
