/*
 * Checks the scoring steps with small hand-made inputs: peaks and summaries of phone distances,
 * the conversion of a distance to a score, the choice of lifted words, and the final sentence
 * score. The sentence tests build a SmallMeta, pass phone scores through scoresOf and let
 * SentenceScorer::finish change those scores in place. Scores are whole points times 1024, so
 * 102400 stands for 100.
 */
#include "engines/assessment/scoring/LiftedWords.h"
#include "engines/assessment/scoring/PhoneScorer.h"
#include "engines/assessment/scoring/SentenceScorer.h"
#include "engines/assessment/scoring/TopMin.h"

#include <gtest/gtest.h>

#include <cstring>

namespace assess {
namespace scoring_test {

TEST(TopMin, PeaksJoinTheSummaryByPhoneLength) {
    struct Case {
        int n;
        bool shortPeak;
        bool longPeak;
        int32_t summary;
    };
    // Constant values: the trimmed mean is the value; the moving means lose a unit to the
    // truncated 2^26 / w weights; the long peak counts 1.4 times.
    const Case cases[] = {{6, false, false, 18430 * 1024 / 1843},
                          {7, true, false, 18429 * 1024 / 1843},
                          {12, true, false, 18429 * 1024 / 1843},
                          {13, true, true, ((18429 * 1433) >> 10) * 1024 / 1843}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // With 18430 throughout, six values give 18430 * 1024 / 1843 = 10240. From seven on the
        // short peak of 18429 takes part and gives 10239. At thirteen the long peak becomes (18429
        // * 1433) >> 10 = 25789, which gives 14328.
        const auto r = TopMin::IntTopMin(std::vector<int32_t>(static_cast<size_t>(c.n), 18430), 80);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->shortPeak != TopMin::kNoPeak, c.shortPeak);
        EXPECT_EQ(r->longPeak != TopMin::kNoPeak, c.longPeak);
        EXPECT_EQ(r->summary, c.summary);
    }
}

TEST(TopMin, ShortPeakFollowsTheLoudestStretch) {
    const auto r = TopMin::IntTopMin({0, 0, 0, 0, 1000, 1000, 1000, 1000, 1000, 0}, 80);
    ASSERT_TRUE(r);
    // The averaging window fits inside the five values of 1000, so the zeros around them do not
    // dilute the peak; the truncated weight turns 1000 into 999.
    EXPECT_EQ(r->shortPeak, 999);
    EXPECT_EQ(r->summary, 999 * 1024 / 1843);
    // A single negative value makes the whole list invalid, and an empty list has no result
    // either.
    EXPECT_FALSE(TopMin::IntTopMin({5, -1, 5}, 80));
    EXPECT_FALSE(TopMin::IntTopMin({}, 80));
}

TEST(TopMin, CalcScoreTakesTheBetterLineWithinItsBounds) {
    EXPECT_EQ(TopMin::IntCalcScore(0, 0, 0), 102400);        // small distances are capped at 100
    EXPECT_EQ(TopMin::IntCalcScore(100000, 0, 59392), 59392);  // large ones fall to the floor
    const int32_t a = 400;
    // For 400 this is 83968 - 247 * 88 = 62232; adding 512 and shifting by 10 rounds it to 61
    // points, and the last factor brings it back to 62464.
    const int32_t line2 = ((83968 - (a - 153) * 88 + 512) >> 10) * 1024;
    EXPECT_EQ(TopMin::IntCalcScore(a, 0, 0), line2);
    // A larger distance must not earn a higher score, even where rounding to whole points makes
    // neighbours equal.
    EXPECT_GE(TopMin::IntCalcScore(300, 0, 0), TopMin::IntCalcScore(301, 0, 0));
}

TEST(LiftedWords, SmallWordsAndExtraLists) {
    EXPECT_EQ(LiftedWords::NotSmallWord("THE"), 0);
    EXPECT_EQ(LiftedWords::NotSmallWord("IF"), 0);
    EXPECT_EQ(LiftedWords::NotSmallWord("the"), 1);  // exact, case-sensitive
    EXPECT_EQ(LiftedWords::NotSmallWord("THEM"), 1);
    EXPECT_TRUE(LiftedWords::ContainAnaString("hello'World", "world"));
    EXPECT_TRUE(LiftedWords::ContainAnaString("hello'World", "HELLO"));
    EXPECT_FALSE(LiftedWords::ContainAnaString("hello'World", "wor"));
    EXPECT_FALSE(LiftedWords::ContainAnaString("hello'World", "worlds"));
    // The leading part of a word in another case is enough here, whereas ContainAnaString above
    // refuses "wor" because it wants a whole part beside the apostrophe.
    EXPECT_TRUE(LiftedWords::StringEqual("WOR", "world"));
}

// A meta of words with one phone per word, frames 10k+1 .. 10k+8 for word k.
struct SmallMeta {
    std::vector<MetaWord> words;
    std::vector<MetaPhone> phones;
    MetaResult meta{};

    explicit SmallMeta(const std::vector<const char*>& texts) : words(texts.size()), phones(texts.size()) {
        for (size_t k = 0; k < texts.size(); ++k) {
            std::strcpy(words[k].text, texts[k]);
            std::strcpy(phones[k].text, texts[k]);
            words[k].startFrame = phones[k].startFrame = static_cast<int32_t>(10 * k + 1);
            words[k].endFrame = phones[k].endFrame = static_cast<int32_t>(10 * k + 8);
            phones[k].weight = 1.0f;
        }
        // meta holds raw pointers into words and phones, so neither vector may be resized after
        // this. A copy of a SmallMeta would still point into the vectors of the object it was
        // copied from.
        meta = MetaResult{words.data(), static_cast<int32_t>(words.size()), 0, phones.data(),
                          static_cast<int32_t>(phones.size()), 0, 0};
    }
};

PhoneScorer::Scores scoresOf(std::vector<int32_t> phone, int32_t feedback) {
    PhoneScorer::Scores s;
    // Phone scores count from 1, so a filler goes into slot 0; the lifted lists, by contrast, hold
    // phone indices that count from 0.
    phone.insert(phone.begin(), 0);
    s.phone = phone;
    s.feedback = feedback;
    return s;
}

TEST(SentenceScorer, LiftedPhonesOfASmallWordSentenceAllReachFullMarks) {
    SmallMeta m({"A", "THE", "OF"});
    const auto lifted = LiftedWords::phones(m.meta, nullptr);
    EXPECT_EQ(lifted, (std::vector<int32_t>{0, 1, 2}));
    auto s = scoresOf({60000, 70000, 80000}, 60000);
    SentenceScorer::finish(m.meta, lifted, false, SignalVerdicts{}, s);
    // Every phone is lifted, so there is no other phone to measure against and the scores go to
    // 102400 whatever they were before.
    EXPECT_EQ(s.phone, (std::vector<int32_t>{0, 102400, 102400, 102400}));
    EXPECT_EQ(s.feedback, 102400);
    EXPECT_EQ(s.sentence, 102400);
}

TEST(SentenceScorer, LiftingRaisesSmallWordsAboveTheLowestOtherPhone) {
    SmallMeta m({"THE", "CAT", "SAT"});
    const auto lifted = LiftedWords::phones(m.meta, "sat");
    EXPECT_EQ(lifted, (std::vector<int32_t>{0, 2}));
    auto s = scoresOf({60000, 80000, 70000}, 70000);
    SentenceScorer::finish(m.meta, lifted, false, SignalVerdicts{}, s);
    // CAT is the one phone not lifted, and its 80000 sets the level: THE and SAT rise to 80000 +
    // 1024 = 81024, one point above it. That leaves CAT as the worst phone although it had the
    // highest score at the start.
    EXPECT_EQ(s.phone, (std::vector<int32_t>{0, 81024, 80000, 81024}));
    EXPECT_EQ(s.worstPhone, 2);
    EXPECT_EQ(s.worstWord, 2);
    EXPECT_EQ(s.feedback, 80000);
}

TEST(SentenceScorer, CapsLimitBothScoresAndSetTheWorstPhone) {
    struct Case {
        const char* name;
        SignalVerdicts v;
        int32_t cap;
    };
    // In whole points the caps are 69, 78, 73 and 73.
    const Case cases[] = {
        {"not fluent", SignalVerdicts{0, 0, 0, 1}, 70656},
        {"mildly disfluent", SignalVerdicts{0, 0, 0, 2}, 79872},
        {"weak", SignalVerdicts{0, 1, 0, 0}, 74752},
        {"a little noisy", SignalVerdicts{0, 0, 1, 0}, 74752},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmallMeta m({"CAT"});
        auto s = scoresOf({102400}, 102400);
        SentenceScorer::finish(m.meta, {}, false, c.v, s);
        EXPECT_EQ(s.feedback, c.cap);
        EXPECT_EQ(s.sentence, c.cap);
        EXPECT_EQ(s.phone[1], c.cap);
        auto low = scoresOf({40960}, 40960);
        SentenceScorer::finish(m.meta, {}, false, c.v, low);
        EXPECT_EQ(low.phone[1], c.cap);  // the worst phone takes the cap even when lower
        // The sentence is already at 40 points, below the cap, and must not be raised to it.
        EXPECT_EQ(low.sentence, 40960);
    }
}

TEST(SentenceScorer, UnevenCleanSentenceTakesItsLowestPhones) {
    SmallMeta m({"ONE", "TWO", "SIX", "TEN", "BIG", "RED", "CAR", "SUN"});
    auto s = scoresOf({90000, 100000, 95000, 80000, 99000, 98000, 97000, 96000}, 80000);
    SentenceScorer::finish(m.meta, {}, true, SignalVerdicts{}, s);
    EXPECT_EQ(s.sentence, (80000 + 90000) / 2);  // eight phones: the mean of the two lowest
    auto even = scoresOf({90000, 100000, 95000, 80000, 99000, 98000, 97000, 96000}, 80000);
    // The same phones without the flag keep the feedback score of 80000, so it is the flag that
    // leads to the 85000 above.
    SentenceScorer::finish(m.meta, {}, false, SignalVerdicts{}, even);
    EXPECT_EQ(even.sentence, 80000);
}

}  // namespace scoring_test
}  // namespace assess
