/*
 * Turns syllable bands, dictation counts or a preset total into a stored practice result.
 * saveResultData is the centre of it: it settles totalScore and stamps the date from the
 * environment's clock, and archiving a result that has no date brings this about too. Sentence
 * results feed the follow-read score but do not go into the archive. The school type source is
 * static, so it outlives a single Result.
 */
#include "core/CoreArchiveClasses.h"
#include "core/Result.h"
#include "core/support/AppEnvironment.h"
#include "platform/foundation/KeyedArchive.h"

#include <gtest/gtest.h>

namespace result_test {

// A sentence whose syllables have the given bands, counted as the practice screen counts them.
std::shared_ptr<SentenceResult> sentenceWithBands(const std::vector<std::int64_t>& bands) {
    // Puts all syllables into one word and keeps the counts in step with the bands: {10, 10, 9, 9,
    // 8, 8, 7, 5, 4, 2} gives 7 good, 2 general and 1 bad.
    auto sentence = std::make_shared<SentenceResult>();
    auto word = std::make_shared<WordResult>();
    word->syllableScore = bands;
    word->numberOfSyllable = static_cast<std::int64_t>(bands.size());
    sentence->wordResults.push_back(word);
    sentence->numberOfSyllable = word->numberOfSyllable;
    for (auto band : bands) {
        // Above 6 is good, 4 to 6 is general, and anything lower is bad, zero and negative bands
        // included.
        if (band > 6) ++sentence->goodPronunciation;
        else if (band >= 4) ++sentence->generalPronunciation;
        else ++sentence->badPronunciation;
    }
    return sentence;
}

// TearDown clears the static school type source; otherwise the curve set in one test would bend
// the scores of the next.
class ResultTest : public ::testing::Test {
protected:
    void SetUp() override { CoreArchiveClasses::registerAll(); }
    void TearDown() override { Result::setSchoolTypeSource(nullptr); }

    // Gives a result with one sentence under index 1, not yet scored, so a test can still change
    // its mode before saveResultData.
    Result followRead(const std::vector<std::int64_t>& bands, double complete = 0.0) {
        Result result;
        result.complete = complete;
        result.setSentenceResult(sentenceWithBands(bands), 1);
        return result;
    }

    AppEnvironment env;
};

TEST(WordResultTest, SyllableWeightsAreTheSinglePrecisionValues) {
    // The weights are floats widened to double, 0.2 becoming 0.20000000298023224. The comparison
    // is exact, so rounded digits here would fail. Bands below 4 or above 10 weigh nothing.
    const std::pair<std::int64_t, double> table[] = {{-1, 0},    {0, 0},     {3, 0},
                                                     {4, 0.20000000298023224}, {5, 0.5},
                                                     {6, 0.6000000238418579},  {7, 0.75},
                                                     {8, 0.8199999928474426},  {9, 0.9200000166893005},
                                                     {10, 1.0},                {11, 0}};
    for (auto [band, weight] : table) EXPECT_EQ(WordResult::getSyllableCountValue(band), weight) << band;
}

TEST_F(ResultTest, FollowReadScoreIsTheMeanWeightMinusTheCompletenessPenalty) {
    auto result = followRead({10, 10, 9, 9, 8, 8, 7, 5, 4, 2});
    result.saveResultData();
    // The weights add up to 1 + 1 + 0.92 + 0.92 + 0.82 + 0.82 + 0.75 + 0.5 + 0.2 + 0 = 6.93, which
    // over 10 syllables makes 69.3. The tolerance absorbs the single-precision weights.
    EXPECT_NEAR(result.totalScore, 69.3, 1e-5);
    EXPECT_EQ(result.totalSyllable(), 10);
    EXPECT_EQ(result.good, 7);
    EXPECT_EQ(result.general(), 2);
    EXPECT_EQ(result.bad, 1);
    EXPECT_EQ(result.resultDate(), fnd::Date{env.clock().now()});

    // In these rows the penalty is the part of complete above 0.2, in hundredths: 0.3 costs 10
    // points, 0.205 costs half a point, and 0.2 or less costs nothing.
    const std::pair<double, double> penalties[] = {{0.3, 59.3}, {0.2, 69.3}, {0.205, 68.8}, {0.1, 69.3}};
    for (auto [complete, expected] : penalties) {
        auto penalised = followRead({10, 10, 9, 9, 8, 8, 7, 5, 4, 2}, complete);
        penalised.saveResultData();
        EXPECT_NEAR(penalised.totalScore, expected, 1e-4) << complete;
    }
}

TEST_F(ResultTest, FollowReadScoreLimitsSchoolCurveAndRecitationVerdict) {
    // Bands 1 to 3 weigh nothing, so the mean is 0 and the score is lifted to the floor of 5.
    auto low = followRead({1, 2, 3});
    low.saveResultData();
    EXPECT_EQ(low.totalScore, 5);

    auto nothing = Result();
    nothing.saveResultData(); // no syllables at all: the lowest score, not a division by zero
    EXPECT_EQ(nothing.totalScore, 5);

    auto recitation = followRead({1, 2, 3});
    // In recitation mode totalScore carries a verdict in place of points. The mode has to be set
    // before saving, as that is when the verdict is chosen.
    recitation.readMode = Result::kRecitationMode;
    recitation.saveResultData();
    EXPECT_EQ(recitation.totalScore, Result::kRecitationNotPassed);
    // The mean weight is (1 + 1 + 1 + 0.92) / 4 = 0.98, enough to pass.
    auto passed = followRead({10, 10, 10, 9});
    passed.readMode = Result::kRecitationMode;
    passed.saveResultData();
    EXPECT_EQ(passed.totalScore, Result::kRecitationPassed);

    // From here until TearDown, scoring sees school type "1", which turns the curve on.
    Result::setSchoolTypeSource([] { return std::string("1"); });
    // bands giving 50, 70, 85, 40 and 100 before the curve
    auto tenths = [](int full, int total) {
        // The other bands are 0 and weigh nothing, so the score before the curve is full / total:
        // 17 of 20 gives 85.
        std::vector<std::int64_t> bands(total, 0);
        std::fill(bands.begin(), bands.begin() + full, 10);
        return bands;
    };
    // The curve lifts 50 to 52, 70 to 76 and 85 to 88, and leaves 40 and 100 as they are.
    const std::pair<std::vector<std::int64_t>, double> curve[] = {
        {{5}, 52}, {tenths(7, 10), 76}, {tenths(17, 20), 88}, {tenths(2, 5), 40}, {{10}, 100}};
    for (const auto& [bands, expected] : curve) {
        auto result = followRead(bands);
        result.saveResultData();
        EXPECT_NEAR(result.totalScore, expected, 1e-9);
    }
}

TEST_F(ResultTest, DictationScoreAndOtherKinds) {
    Result dictation;
    dictation.resultType = Result::Dictation;
    dictation.totalChar = 10;
    dictation.good = 8;
    dictation.bad = 2;
    dictation.saveResultData();
    EXPECT_NEAR(dictation.totalScore, 78, 1e-9);

    // Scoring the same object again works from the current counts, so the earlier 78 does not
    // linger. With nothing right the floor of 5 applies here too.
    dictation.good = 0;
    dictation.saveResultData();
    EXPECT_EQ(dictation.totalScore, 5);

    Result card;
    card.resultType = Result::CardWorkType1;
    // A card result brings its own total; saving keeps it and adds the date.
    card.totalScore = 42;
    card.saveResultData();
    EXPECT_EQ(card.totalScore, 42);
    EXPECT_TRUE(card.resultDate());
}

TEST_F(ResultTest, SentenceResultsUseTheDecimalKey) {
    Result result;
    auto sentence = std::make_shared<SentenceResult>();
    result.setSentenceResult(sentence, 7);
    // A null sentence is dropped without making an entry for 8, which is why the size stays 1.
    result.setSentenceResult(nullptr, 8);
    EXPECT_EQ(result.sentenceResults().count("7"), 1u);
    EXPECT_EQ(result.sentenceResults().size(), 1u);
    EXPECT_EQ(result.sentenceResultWithSentenceIndexID(7), sentence);
    result.clearAllSentenceResult();
    EXPECT_FALSE(result.sentenceResultWithSentenceIndexID(7));
}

TEST_F(ResultTest, ArchiveKeepsEveryStoredFieldAndScoresAnUnscoredResultFirst) {
    auto result = std::make_shared<Result>();
    result->resultType = Result::TimedTest;
    result->bookIndexID = 12;
    result->lessonId = 900;
    result->bookName = "英语";
    result->lessonName = "Unit 1";
    result->totalScore = 87.5;
    result->isScoreResultUpload = true;
    result->ycscoreId = "s-1";
    result->testExamType = "2";
    result->testExamZipPath = "a.zip";
    result->examAnswer = "A";
    result->homeworkId = 4;
    result->base64CardAnswer = "WyJBIl0=";
    result->worktype = "1";
    result->examId = "e9";
    result->sentencesNum = 3;
    result->readMode = 2;
    result->modeType = 0;
    result->setSentenceResult(std::make_shared<SentenceResult>(), 1);

    auto data = fnd::KeyedArchive::archivedData(fnd::ArchiveValue(result));
    ASSERT_TRUE(result->resultDate()) << "archiving scores the result first";
    auto document = nlohmann::json::parse(data);
    // These names are the stored format, not the member names: ycscoreId is kept as "scoreId",
    // testExamType as "examType", and the flag as the number 1. Renaming them would cut off
    // existing archives.
    EXPECT_EQ(document["root"]["fields"]["scoreId"], "s-1");
    EXPECT_EQ(document["root"]["fields"]["examType"], "2");
    EXPECT_EQ(document["root"]["fields"]["isScoreResultUpload"], 1);

    auto back = fnd::KeyedArchive::unarchiveObject<Result>(data);
    ASSERT_TRUE(back);
    // Comparing the archive values covers the stored fields in one go. The sentence added above is
    // not among them, so the restored map is empty although the original holds one entry.
    EXPECT_EQ(fnd::ArchiveValue(back), fnd::ArchiveValue(result));
    EXPECT_EQ(back->resultDate(), result->resultDate());
    EXPECT_EQ(back->bookName, "英语");
    EXPECT_TRUE(back->sentenceResults().empty());
}

TEST_F(ResultTest, TimeStringUsesTheTwentyFourHourClock) {
    // The clock has to be set before saveResultData, which takes the date from it. An afternoon
    // hour is needed to tell the clocks apart: 15:05 would show as 03:05 on a twelve-hour one.
    env.clock().setNow(1709305500); // 2024-03-01 15:05 UTC
    PinnedTimeZone utc("UTC");
    Result result;
    result.resultType = Result::ListeningReport;
    // Before the first save there is no date, and the text is empty.
    EXPECT_EQ(result.timeString(), "");
    result.saveResultData();
    EXPECT_EQ(result.timeString(), "2024-03-01 15:05");
}

}  // namespace result_test
