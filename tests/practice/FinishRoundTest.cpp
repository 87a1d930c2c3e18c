/*
 * Checks how a finished round becomes a stored result. Its completeness is a weight chosen by the
 * number of sentences, times the penalty sum, divided by that number; its total comes from the
 * syllable scores. The result goes to the front of a list in the DataSource, unless no sentence
 * was accepted. The tests that store results set up an AppEnvironment first and release the shared
 * DataSource at the end, so that no result is carried into the next test.
 */
#include "core/DataSource.h"
#include "core/Result.h"
#include "core/support/AppEnvironment.h"
#include "practice/FinishRound.h"

#include <gtest/gtest.h>

namespace finish_round_test {

TEST(FinishRoundTest, CompletenessWeightBySentenceCount)
{
    struct Case {
        std::int64_t sentences;
        double weight;
    };
    // The comparison is exact, so the expected weights are written as floats and widened too; 0.5
    // and 1.0 are the same in both precisions. From seven sentences on the weight stays at 1.
    for (const Case& c : {Case{1, 0.0}, Case{2, static_cast<double>(0.05f)}, Case{3, static_cast<double>(0.15f)},
                          Case{4, static_cast<double>(0.3f)}, Case{5, 0.5}, Case{6, static_cast<double>(0.8f)},
                          Case{7, 1.0}, Case{8, 1.0}, Case{40, 1.0}})
        EXPECT_EQ(practice::completenessWeight(c.sentences), c.weight) << c.sentences;
    EXPECT_NE(practice::completenessWeight(2), 0.05) << "the single-precision value, widened";
}

TEST(FinishRoundTest, RoundIsCompletedDatedScoredAndStored)
{
    AppEnvironment env;
    // This is 15:05 UTC; eight hours more give the local time that timeString() must print.
    env.clock().setNow(1709305500);  // 2024-03-01 23:05 in Shanghai
    auto data = DataSource::sharedDataSource();
    auto result = std::make_shared<Result>();
    // Values left from elsewhere, which finishRound() must replace: the count goes back to 0 and
    // the type to FollowRead.
    result->uploadMp3Num = 9;
    result->resultType = Result::Dictation;
    auto sentence = std::make_shared<SentenceResult>();
    auto word = std::make_shared<WordResult>();
    // These scores add up to 72, yet the total expected below is 69.3, so they are not simply
    // averaged.
    word->syllableScore = {10, 10, 9, 9, 8, 8, 7, 5, 4, 2};
    word->numberOfSyllable = 10;
    sentence->wordResults.push_back(word);
    sentence->numberOfSyllable = 10;
    sentence->isReturnCodePositive = true;
    result->setSentenceResult(sentence, 1);

    // Four sentences with a penalty sum of 2: complete = 0.3f × 2 / 4.
    practice::finishRound(result, 3, 2, 2.0, *data);
    // The second argument is the last sentence's index, counted from 0: 3 gives 4 sentences,
    // although only one has a result here.
    EXPECT_EQ(result->sentencesNum, 4);
    EXPECT_EQ(result->uploadMp3Num, 0);
    EXPECT_EQ(result->resultType, Result::FollowRead);
    EXPECT_EQ(result->readMode, 2);
    EXPECT_DOUBLE_EQ(result->complete, static_cast<double>(0.3f) * 2 / 4);
    ASSERT_TRUE(result->resultDate());
    EXPECT_EQ(result->timeString(), "2024-03-01 23:05");
    // 6.93 of 10 syllables is 69.3; complete × 100 = 15 stays under the penalty's threshold.
    EXPECT_NEAR(result->totalScore, 69.3, 1e-4);
    const auto& stored = data->userResults.begin()->second;
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.front(), result);
    DataSource::releaseInstance();
}

TEST(FinishRoundTest, RoundWithNoAcceptedReadingIsScoredAtTheWorstCompletenessButNotStored)
{
    AppEnvironment env;
    auto data = DataSource::sharedDataSource();
    auto result = std::make_shared<Result>();
    for (std::int64_t sentence : {1, 2, 3}) {
        // Refused or silent: the syllables were counted as bad and weigh nothing.
        auto refused = std::make_shared<SentenceResult>();
        auto word = std::make_shared<WordResult>();
        word->syllableScore = {0, 0};
        word->numberOfSyllable = 2;
        refused->wordResults.push_back(word);
        refused->numberOfSyllable = 2;
        refused->badPronunciation = 2;
        result->setSentenceResult(refused, sentence);
    }
    EXPECT_FALSE(practice::anyReadingAccepted(*result));
    EXPECT_FALSE(practice::finishRound(result, 2, 1, 0.0, *data));
    EXPECT_EQ(result->sentencesNum, 3);
    // The penalty sum passed in is 0, and 0.15 × 0 / 3 would give 0, the value of a fluent round.
    // With no accepted reading the worst value is set instead.
    EXPECT_EQ(result->complete, 1.0) << "all of it missing: the report rates it 差";
    ASSERT_TRUE(result->resultDate());
    EXPECT_EQ(result->totalScore, 5) << "the floor";
    EXPECT_TRUE(data->userResults.empty() || data->userResults.begin()->second.empty()) << "nothing to send";

    // One accepted reading among them is enough to keep the round.
    auto read = std::make_shared<SentenceResult>();
    read->isReturnCodePositive = true;
    // Replaces the refused result of sentence 2. The same call now follows the formula, gives 0
    // and stores the round.
    result->setSentenceResult(read, 2);
    EXPECT_TRUE(practice::anyReadingAccepted(*result));
    EXPECT_TRUE(practice::finishRound(result, 2, 1, 0.0, *data));
    EXPECT_EQ(result->complete, 0.0);
    ASSERT_FALSE(data->userResults.empty());
    EXPECT_EQ(data->userResults.begin()->second.front(), result);
    DataSource::releaseInstance();
}

}  // namespace finish_round_test
