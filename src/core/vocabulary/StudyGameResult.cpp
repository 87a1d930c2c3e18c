/*
 * Turns the counters of a finished round into the texts the server takes; start sets the time and
 * book name, finish the figures.
 */
#include "core/vocabulary/StudyGameResult.h"

#include "core/vocabulary/RoundTally.h"

void StudyGameResult::start(std::string time, std::string wordList)
{
    createTime = std::move(time);
    bookName = std::move(wordList);
}

void StudyGameResult::finish(std::uint64_t mode, const RoundTally& tally, const std::string& scoreToBeat,
                             const std::string& answers)
{
    const auto used = static_cast<int>(tally.position);
    wrongWordIds = tally.errorWordIds;
    correctWordIds = tally.rightWordIds;
    score = std::to_string(tally.totalScore);
    if (mode == 0) {
        const bool endedOnReview = tally.lastWordType == 1;
        // With 30 words used, 10 of them review words with 8 right, and 15 new words right, ending
        // on a review word gives 2 errors of 10, otherwise 5 errors of 20.
        errorCount = std::to_string(endedOnReview ? tally.consolidateCount - tally.consolidateRightCount
                                                  : used - tally.rightCount - tally.consolidateCount);
        totalCount = std::to_string(endedOnReview ? tally.consolidateCount : used - tally.consolidateCount);
        // In milliseconds: 45 seconds left of the 120 give 75000.
        useTime = std::to_string(120000 - 1000 * tally.secondsCountDown);
        addCount = std::to_string(used - tally.consolidateCount);
        // Emptied so that a result used before for a game does not carry its values into a study
        // round.
        avgScore.clear();
        demandId.clear();
        return;
    }
    errorCount = std::to_string(used - tally.rightCount);
    totalCount = std::to_string(used);
    useTime = std::to_string(1000 * tally.gameTime);
    addCount = std::to_string(used);
    avgScore = scoreToBeat;
    demandId = answers;
}
