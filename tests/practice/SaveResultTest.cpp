/*
 * Feeds made-up engine records to AttemptScorer::saveResult() and checks the coloured sentence
 * displays, syllable counts, score label, attempt count and fluency penalty that come out. The
 * fixture holds one sentence and one Result, and save() builds a new scorer on each call, so what
 * carries over between calls is the Result: saving again means a further attempt at the same
 * sentence. lessonTotal() instead gives a whole list of records to one scorer, with a sentence for
 * each, and reads the total after saveResultData(). Positions in the displays count UTF-16 units
 * and include the inserted band digits.
 */
#include "support/ScriptedSpeechEngines.h"

#include "core/Result.h"
#include "core/Sentence.h"
#include "platform/ui/Utf16.h"
#include "practice/AttemptScorer.h"
#include "practice/SentenceDisplays.h"

#include <gtest/gtest.h>

namespace save_result_test {

using Engines = ScriptedSpeechEngines;
using practice::AttemptScorer;
using practice::SentenceDisplays;

// Green marks a weak syllable that still scored 85 or more, and amber a warning or a failed
// attempt. Dark grey is for the remaining syllables of sentenceDisplay; highlightedSentenceDisplay
// has them black.
const ui::Color kGreen = ui::Color::rgb(31, 187, 123);
const ui::Color kAmber = ui::Color::rgb(255, 193, 0);
const ui::Color kDarkGrey = ui::Color::rgb(105, 105, 105);
const ui::Font kArialPhone = ui::Font::named("Arial", 20);
// The band digits keep this font on phone and tablet alike, while the sentence's own text changes
// size.
const ui::Font kBandFont{"Helvetica", 12, true};

// "Hello world" as the engine splits it.
std::vector<Engines::Word> helloWorld(int he, int llo, int wor, int ld)
{
    // Lower case, as opposed to the sentence's "Hello", so the tests can tell whose spelling a
    // result shows.
    return {{{"he", he}, {"llo", llo}}, {{"wor", wor}, {"ld", ld}}};
}

class SaveResultTest : public ::testing::Test {
protected:
    // The id 3 is the key under which the tests look up the stored result.
    SaveResultTest() { sentence->contentString = "Hello world"; sentence->sentenceIndexID = 3; }

    practice::AttemptOutcome save(const assess::AResult& record, bool tablet = false)
    {
        // The scorer is new each time, so the attempt count has to come from `result`.
        AttemptScorer scorer(std::make_shared<Engines>(), {0, 75, tablet});
        return scorer.saveResult(record, *sentence, result);
    }

    // The colour of every character of a display, one per UTF-16 unit.
    static std::vector<std::optional<ui::Color>> colours(const ui::AttributedText& text)
    {
        // An entry is empty where the display sets no colour, such as the blank between words
        // after a successful reading.
        std::vector<std::optional<ui::Color>> all;
        for (std::size_t i = 0; i < ui::utf16::length(text.text()); ++i)
            all.push_back(text.colorAt(i));
        return all;
    }

    std::shared_ptr<Sentence> sentence = std::make_shared<Sentence>();
    Result result;
};

TEST_F(SaveResultTest, PerfectReadingMarksTheFirstWordsFirstAndLastSyllablesInGreen)
{
    const auto outcome = save(Engines::record(0, 100, helloWorld(100, 100, 100, 100)));
    ASSERT_TRUE(outcome.stored);
    // The outcome refers to the entry kept in `result`, not to a separate copy.
    EXPECT_EQ(result.sentenceResultWithSentenceIndexID(3), outcome.stored);
    const SentenceResult& stored = *outcome.stored;
    EXPECT_EQ(stored.sentenceDisplay.text(), "He10llo10 world");
    EXPECT_EQ(stored.highlightedSentenceDisplay.text(), "He10llo10 world");
    // In "He10llo10 world" these are the "H", the last digit after "He", the first "l" of "llo"
    // and the last digit after it: the digits share their syllable's colour.
    for (std::size_t i : {0u, 3u, 4u, 8u}) {
        EXPECT_EQ(stored.sentenceDisplay.colorAt(i), kGreen) << i;
        EXPECT_EQ(stored.highlightedSentenceDisplay.colorAt(i), kGreen) << i;
    }
    // Units 10 to 14 are "world". Its syllables also scored 100, but two syllables at most are
    // marked.
    for (std::size_t i = 10; i < 15; ++i) {
        EXPECT_EQ(stored.sentenceDisplay.colorAt(i), kDarkGrey) << i;
        EXPECT_EQ(stored.highlightedSentenceDisplay.colorAt(i), ui::Color::black()) << i;
    }
    EXPECT_FALSE(stored.sentenceDisplay.colorAt(9)) << "the blank between words is not a syllable";
    EXPECT_EQ(stored.sentenceDisplay.fontAt(0), kArialPhone);
    EXPECT_EQ(stored.sentenceDisplay.fontAt(2), kBandFont);
    EXPECT_EQ(stored.highlightedSentenceDisplay.fontAt(8), kBandFont);
    EXPECT_EQ(stored.sentenceDisplay.fontAt(9), kArialPhone);

    ASSERT_EQ(stored.wordResults.size(), 2u);
    EXPECT_EQ(stored.wordResults[0]->syllableString, (std::vector<std::string>{"He", "llo"}));
    EXPECT_EQ(stored.wordResults[1]->syllableScore, (std::vector<std::int64_t>{10, 10}));
    EXPECT_EQ(stored.numberOfSyllable, 4);
    EXPECT_EQ(stored.goodPronunciation, 4);
    EXPECT_EQ(outcome.scoreText, "100");
    EXPECT_EQ(outcome.scoreColor, ui::Color::rgb(44, 193, 119));
}

TEST_F(SaveResultTest, WeakestTwoTakeTheColourOfTheirScore)
{
    struct Case {
        int weak;
        ui::Color colour;
    };
    // The scores sit on both sides of each limit: green from 85, orange from 70 to 84, red from 60
    // to 69, grey below 60.
    for (const Case& c : {Case{85, kGreen}, Case{84, ui::Color::rgb(242, 151, 23)}, Case{70, ui::Color::rgb(242, 151, 23)},
                          Case{69, ui::Color::rgb(246, 36, 90)}, Case{60, ui::Color::rgb(246, 36, 90)},
                          Case{59, ui::Color::rgb(136, 136, 153)}, Case{0, ui::Color::rgb(136, 136, 153)}}) {
        // "wor" is the weakest, "ld" the second weakest (the later-scanned equal score wins).
        const auto outcome = save(Engines::record(0, 90, helloWorld(98, 98, c.weak, c.weak + 1)));
        const auto& display = outcome.stored->sentenceDisplay;
        // Unit 6 is the "w" of "world", after "Hello" and the blank; no digits come before it, as
        // "he" and "llo" are not among the weakest two.
        EXPECT_EQ(display.colorAt(6), c.colour) << c.weak;
        EXPECT_EQ(outcome.stored->highlightedSentenceDisplay.colorAt(6), c.colour) << c.weak;
        EXPECT_EQ(display.colorAt(0), kDarkGrey) << c.weak;
    }
}

TEST_F(SaveResultTest, WarningStatusesColourAmberAndFailuresColourEverythingAmber)
{
    for (int status : {1, 2, 3, 4}) {
        const auto outcome = save(Engines::record(status, 80, helloWorld(90, 90, 95, 90)));
        const auto& display = outcome.stored->highlightedSentenceDisplay;
        EXPECT_EQ(display.colorAt(0), kAmber) << status;
        EXPECT_EQ(display.colorAt(1), kAmber) << status;
        // For statuses 1 to 4 the score is still shown, with a question mark after it.
        EXPECT_EQ(outcome.scoreText, "80?") << status;
    }
    for (int status : {-1, -3, -6}) {
        const auto outcome = save(Engines::record(status, 80, helloWorld(100, 100, 40, 100)));
        const SentenceResult& stored = *outcome.stored;
        EXPECT_EQ(stored.sentenceDisplay.text(), "Hello world") << "no band digits on a failed attempt";
        // Goes through every unit, so the blank must be amber as well, unlike after a successful
        // reading.
        for (const auto& colour : colours(stored.sentenceDisplay))
            EXPECT_EQ(colour, kAmber) << status;
        for (const auto& colour : colours(stored.highlightedSentenceDisplay))
            EXPECT_EQ(colour, kAmber) << status;
        // Three of the four syllables scored 100; the failed status overrides them.
        EXPECT_EQ(stored.badPronunciation, 4) << "a failed attempt counts every syllable as bad";
        EXPECT_FALSE(stored.isReturnCodePositive);
        EXPECT_FALSE(outcome.scoreText) << "the label keeps its text";
    }
}

TEST_F(SaveResultTest, BandsAreCountedGoodGeneralAndBad)
{
    // 97 is good, 81, 80 and 71 are general, and 70 is bad. The third word, "x", does not occur in
    // the sentence but still counts as a word and a syllable.
    const auto outcome = save(Engines::record(0, 70, {{{"he", 97}, {"llo", 81}}, {{"wor", 80}, {"ld", 71}}, {{"x", 70}}}));
    const SentenceResult& stored = *outcome.stored;
    EXPECT_EQ(stored.goodPronunciation, 1);
    EXPECT_EQ(stored.generalPronunciation, 3);
    EXPECT_EQ(stored.badPronunciation, 1);
    EXPECT_EQ(stored.numberOfWord, 3);
    EXPECT_EQ(stored.numberOfSyllable, 5);
    EXPECT_EQ(outcome.scoreColor, ui::Color::red()) << "below the pass score";
}

TEST_F(SaveResultTest, SyllableNotInTheTextIsCountedButNotColoured)
{
    const auto outcome = save(Engines::record(0, 90, {{{"he", 90}, {"xyz", 90}, {"llo", 90}}, {{"wor", 90}, {"ld", 90}}}));
    const SentenceResult& stored = *outcome.stored;
    // "He" takes its capital from the sentence, while "xyz", which has no place there, keeps the
    // engine's spelling.
    EXPECT_EQ(stored.wordResults[0]->syllableString, (std::vector<std::string>{"He", "xyz", "llo"}));
    EXPECT_EQ(stored.numberOfSyllable, 5);
    EXPECT_EQ(stored.goodPronunciation, 5);
    // All equal: "wor" is the lowest, "llo" the last one scanned; the later syllables are still found.
    EXPECT_EQ(stored.sentenceDisplay.text(), "Hello8 wor8ld");
    // In "Hello8 wor8ld" unit 0 belongs to "He", 2 to "llo", 7 to "wor" and 11 to "ld". With every
    // score at 90, "llo" and "wor" are marked.
    EXPECT_EQ(stored.sentenceDisplay.colorAt(0), kDarkGrey);
    EXPECT_EQ(stored.sentenceDisplay.colorAt(2), kGreen);
    EXPECT_EQ(stored.sentenceDisplay.colorAt(7), kGreen);
    EXPECT_EQ(stored.sentenceDisplay.colorAt(11), kDarkGrey);
}

TEST_F(SaveResultTest, SyllablesKeepTheSentencesAccentsAfterACurlyApostrophe)
{
    sentence->contentString = "Don’t cry, ¡señor!";
    const auto outcome = save(Engines::record(0, 90, {{{"don", 90}, {"t", 90}}, {{"cry", 90}}, {{"se", 95}, {"nor", 95}}}));
    const SentenceResult& stored = *outcome.stored;
    // The engine's "nor" is matched to "ñor", so the search ignores accents and the result takes
    // the sentence's letters.
    EXPECT_EQ(stored.wordResults[2]->syllableString, (std::vector<std::string>{"se", "ñor"}));
    EXPECT_EQ(stored.wordResults[0]->syllableString, (std::vector<std::string>{"Don", "t"}));
    // "cry" and "t" are the weak ones; the band digits they gain do not move the later search
    // in the sentence's own text.
    EXPECT_EQ(stored.sentenceDisplay.text(), "Don’t8 cry8, ¡señor!");
    // Unit 16 counts the two inserted digits: without them "ñ" would be at 14.
    EXPECT_EQ(stored.sentenceDisplay.colorAt(16), kDarkGrey) << "ñ is coloured";
}

// Where the syllable is found further on (here past a comma), the display keeps the sentence's own
// capitals: "I'm" and "Lily" do not become "i'm" and "lily".
TEST_F(SaveResultTest, ScoredSyllablesKeepTheSentencesOwnLetterCase)
{
    sentence->contentString = "Hello, I'm Lily.";
    const auto outcome = save(Engines::record(0, 90, {{{"hel", 98}, {"lo", 98}}, {{"i'm", 98}}, {{"li", 95}, {"ly", 70}}}));
    const SentenceResult& stored = *outcome.stored;
    // The band digit is not the score divided by ten: 95 gives 9 but 70 gives 3, and elsewhere 90
    // gives 8.
    EXPECT_EQ(stored.sentenceDisplay.text(), "Hello, I'm Li9ly3.");
    EXPECT_EQ(stored.highlightedSentenceDisplay.text(), "Hello, I'm Li9ly3.");
    EXPECT_EQ(stored.sentenceDisplay.colorAt(7), kDarkGrey) << "I'm is coloured";
}

TEST_F(SaveResultTest, AttemptsStopAtTwo)
{
    std::vector<std::int64_t> counts;
    // Each count is read straight after its save, because the saves go to one entry, which a later
    // attempt may change.
    for (int attempt = 0; attempt < 3; ++attempt)
        counts.push_back(save(Engines::record(0, 50, helloWorld(50, 50, 50, 50))).stored->exerciseCount);
    EXPECT_EQ(counts, (std::vector<std::int64_t>{1, 2, 2}));
    // Three attempts at one sentence leave a single entry, found again by its sentence id.
    EXPECT_EQ(result.sentenceResults().size(), 1u);
}

TEST_F(SaveResultTest, FluencyPenaltyOnPassedAttemptsOnly)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> attempts;  // status, score
        double penalty;                              // of the last attempt
    };
    // Status 3 costs 0.5 and status -3 costs 1.0. A first attempt scoring 60 goes free, but a
    // second one pays even at 60: {0, 60} then {3, 60} gives 0.5.
    const Case cases[] = {
        {"status 3 passed", {{3, 80}}, 0.5},
        {"status 3 failed first attempt", {{3, 60}}, 0.0},
        {"status 3 failed second attempt", {{0, 60}, {3, 60}}, 0.5},
        {"status -3 first attempt", {{-3, 90}}, 0.0},
        {"status -3 second attempt", {{0, 60}, {-3, 60}}, 1.0},
        {"status 0 passed", {{0, 90}}, 0.0},
        {"status 1 passed", {{1, 90}}, 0.0},
    };
    for (const Case& c : cases) {
        // Without this the attempts of the case before would count, and a first attempt would be
        // treated as a second.
        result.clearAllSentenceResult();
        // No case expects -1, so a penalty that was never set would show up.
        double penalty = -1;
        for (auto [status, score] : c.attempts)
            penalty = save(Engines::record(status, score, helloWorld(score, score, score, score))).fluencyPenalty;
        EXPECT_EQ(penalty, c.penalty) << c.name;
    }
}

// The lesson total of sentences read as `records`, stored and scored as a finished round.
double lessonTotal(const std::vector<assess::AResult>& records, Result& round)
{
    AttemptScorer scorer(std::make_shared<Engines>(), {0, 75, false});
    for (std::size_t i = 0; i < records.size(); ++i) {
        Sentence sentence;
        sentence.contentString = "Hello world";
        // Ids start at 1 and differ, since a repeated id would make the record another attempt at
        // the same sentence instead of a new one.
        sentence.sentenceIndexID = static_cast<std::int64_t>(i) + 1;
        scorer.saveResult(records[i], sentence, round);
    }
    round.resultType = Result::FollowRead;
    // The total and the syllable counts are read after this call, which closes the round.
    round.saveResultData();
    return round.totalScore;
}

TEST_F(SaveResultTest, RefusedReadingsEarnNothingInTheLessonTotal)
{
    const auto good = Engines::record(0, 100, helloWorld(100, 100, 100, 100));
    // The engine's syllable scores of a refused attempt (as the off-script check leaves them).
    const auto refused = Engines::record(-1, 0, helloWorld(100, 100, 100, 100));
    const auto silent = Engines::record(-1, 0, helloWorld(55, 55, 55, 55));
    // Unlike `refused`, whose syllables all have 100, these have 60. Both must earn nothing, so
    // the total cannot be taken from the syllable scores.
    const auto rejected = Engines::record(-6, 0, helloWorld(60, 60, 60, 60));
    struct Case {
        const char* name;
        std::vector<assess::AResult> records;
        double total;
        std::int64_t good, bad;
    };
    // A refused sentence stays in the average as 0: (100 + 0 + 100) / 3 is 66.7, with 8 good
    // syllables and 4 bad. When no sentence is accepted, the total is 5 instead of 0.
    const Case cases[] = {
        {"a lesson read in silence has the floor", {silent, silent, silent}, 5, 0, 12},
        {"correct readings refused have the floor", {refused, refused}, 5, 0, 8},
        {"one refused sentence of three scores as zero", {good, refused, good}, 200.0 / 3, 8, 4},
        {"a rejected recording scores as zero", {good, rejected}, 50, 4, 4},
    };
    for (const Case& c : cases) {
        Result round;
        EXPECT_NEAR(lessonTotal(c.records, round), c.total, 1e-9) << c.name;
        EXPECT_EQ(round.good, c.good) << c.name;
        EXPECT_EQ(round.bad, c.bad) << c.name;
        // Every syllable falls into exactly one band, including those of refused readings.
        EXPECT_EQ(round.good + round.general() + round.bad, round.totalSyllable()) << c.name;
    }
}

TEST_F(SaveResultTest, TabletDisplaysUseTheLargerFont)
{
    const auto outcome = save(Engines::record(0, 90, helloWorld(90, 90, 90, 90)), true);
    // "Hello8 wor8ld": the band digits keep 12 points.
    EXPECT_EQ(outcome.stored->sentenceDisplay.fontAt(11), ui::Font::named("Arial", 28));
    // Units 5 and 10 are the two band digits, and unit 11 above is the "l" of "ld".
    EXPECT_EQ(outcome.stored->highlightedSentenceDisplay.fontAt(5), kBandFont);
    EXPECT_EQ(outcome.stored->highlightedSentenceDisplay.fontAt(10), kBandFont);
}

}  // namespace save_result_test
