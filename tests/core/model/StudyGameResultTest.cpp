/*
 * Turns one fixed round tally into a result under each of three modes and compares the text fields
 * that come out. start supplies the book name and creation time, then finish fills in the counts,
 * score and word ids. Mode 0 counts only the kind of word the round ended on, while modes 1 and 2
 * count the whole round.
 */
#include "core/vocabulary/RoundTally.h"
#include "core/vocabulary/StudyGameResult.h"

#include <gtest/gtest.h>

namespace study_game_result_test {

// Twelve words used: three review words (two right first time) and nine new ones (seven right
// first time), two seconds left.
RoundTally twelveWords(std::uint64_t lastWordType)
{
    RoundTally tally;
    tally.position = 12;
    tally.lastWordType = lastWordType;
    tally.rightCount = 7;
    tally.consolidateRightCount = 2;
    tally.consolidateCount = 3;
    tally.secondsCountDown = 2;
    tally.gameTime = 118;
    tally.totalScore = 85;
    tally.rightWordIds = "r1,r2";
    tally.errorWordIds = "e1";
    return tally;
}

TEST(StudyGameResultTest, EachModeCountsItsOwnWay)
{
    struct Case {
        std::uint64_t mode, lastWordType;
        const char *error, *total, *useTime, *add, *avg, *demand;
    };
    // Mode 0 ending on type 2 counts new words: 12 - 3 = 9 in total, 9 - 7 = 2 wrong. Ending on
    // type 1 counts review words: 3 in total, 3 - 2 = 1 wrong. The games take all 12 and subtract
    // only rightCount: 12 - 7 = 5.
    const Case cases[] = {
        {0, 2, "2", "9", "118000", "9", "", ""},
        {0, 1, "1", "3", "118000", "9", "", ""},
        {1, 2, "5", "12", "118000", "12", "90", "request"},
        {2, 1, "5", "12", "118000", "12", "77", "d9"},
    };
    for (const Case& c : cases) {
        StudyGameResult result;
        result.start("2026-12-13 10:00:00", "Unit 1");
        // Mode 0 is handed "ignored" for both texts and must leave the fields empty.
        const bool game = c.mode != 0;
        result.finish(c.mode, twelveWords(c.lastWordType), game ? c.avg : "ignored", game ? c.demand : "ignored");
        EXPECT_EQ(result.errorCount, c.error) << c.mode << " " << c.lastWordType;
        EXPECT_EQ(result.totalCount, c.total) << c.mode << " " << c.lastWordType;
        EXPECT_EQ(result.useTime, c.useTime) << c.mode;
        EXPECT_EQ(result.addCount, c.add) << c.mode;
        EXPECT_EQ(result.avgScore, c.avg) << c.mode;
        EXPECT_EQ(result.demandId, c.demand) << c.mode;
        EXPECT_EQ(result.score, "85");
        EXPECT_EQ(result.wrongWordIds, "e1");
        EXPECT_EQ(result.correctWordIds, "r1,r2");
        EXPECT_EQ(result.bookName, "Unit 1");
        EXPECT_EQ(result.createTime, "2026-12-13 10:00:00");
    }
}

TEST(StudyGameResultTest, AFullStudyRoundTookTwoMinutes)
{
    RoundTally tally = twelveWords(2);
    // gameTime still says 118, so the expected 120000 ms shows that the time follows the
    // countdown: 120 - 0 seconds.
    tally.secondsCountDown = 0;
    StudyGameResult result;
    result.finish(0, tally, "", "");
    EXPECT_EQ(result.useTime, "120000");
}

}  // namespace study_game_result_test
