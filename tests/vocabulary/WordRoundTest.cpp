// The word round with tapped answers, its countdown and streak, and the study and game result screens.
#include "WordRoundScreenTest.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/evkit/CircularProgress.h"
#include "vocabulary/ChallengeResultViewController.h"
#include "vocabulary/ErrorProgressView.h"
#include "vocabulary/PracticeResultController.h"

namespace vocabularytest {
namespace {

// Each answer is followed by a one-second advance, which lets the sound end and the next state
// settle before another tap. The words are new, review and new (types 2, 1, 2) with the right
// options at A, B and C, and the running total goes 10, 5, 5, 0, 0, 0.
TEST_F(WordRoundTest, StudyRoundScoresTappedAnswersAndEndsWhenItsWordsAreUsed)
{
    startRound({2, 1, 2});
    EXPECT_EQ(text("translationContent"), "[1] 词0");
    EXPECT_EQ(text("referenceLabel"), "Unit 1");
    EXPECT_EQ(text("StrengthenMemLabel"), "正常学习");
    EXPECT_EQ(option(0).title(ui::Normal), "A. worda");

    ASSERT_TRUE(tapRight());
    EXPECT_EQ(round->perScore(), 10);
    EXPECT_EQ(text("scoreLabel"), "+10");
    EXPECT_EQ(text("totalScoreLabel"), "10");
    EXPECT_EQ(text("translationContent"), "[1] 词0") << "the next word waits for the word's sound";
    // B is a wrong option for word 0, so a tap that counted would take 5 from the total.
    driver().tap(option(1));
    EXPECT_EQ(text("totalScoreLabel"), "10") << "no answer while the sound plays";
    driver().advance(1);
    EXPECT_EQ(text("translationContent"), "[2] 词1");
    EXPECT_EQ(text("StrengthenMemLabel"), "强化记忆(以前记错的单词)");

    ASSERT_TRUE(tapWrong());
    EXPECT_EQ(round->perScore(), -5);
    EXPECT_EQ(text("totalScoreLabel"), "5");
    driver().advance(1);
    EXPECT_EQ(option(wrongOption()).alpha(), 0);
    EXPECT_FALSE(driver().tap(option(wrongOption()))) << "a faded option cannot be chosen again";
    // A right answer on the second try scores 0, so the slip costs word 1 its points and the total
    // stays at 5.
    ASSERT_TRUE(tapRight());
    EXPECT_EQ(round->perScore(), 0);
    EXPECT_EQ(text("totalScoreLabel"), "5");
    driver().advance(1);

    ASSERT_TRUE(tapWrong());
    EXPECT_EQ(text("totalScoreLabel"), "0");
    driver().advance(1);
    // tapWrong() would choose D again, which has already faded, so the second miss takes (2 + 2) %
    // 4 = 0, option A.
    ASSERT_TRUE(driver().tap(option((rightOption() + 2) % 4)));
    EXPECT_EQ(round->perScore(), 0) << "no penalty at a total of 0";
    EXPECT_EQ(text("totalScoreLabel"), "0");
    driver().advance(1);
    ASSERT_TRUE(tapRight());
    driver().advance(1);

    ASSERT_EQ(top(), "PracticeResultController");
    const StudyGameResult& result = *round->loadResult();
    // Both words with a slip are listed, whatever their type. The counts below cover only new
    // words, because the round ended on one: id0 and id2 make a total of 2, with one error.
    EXPECT_EQ(result.wrongWordIds, "id1,id2");
    EXPECT_EQ(result.correctWordIds, "") << "a new word right first time goes to neither list";
    EXPECT_EQ(result.errorCount, "1");
    EXPECT_EQ(result.totalCount, "2");
    EXPECT_EQ(result.addCount, "2");
    EXPECT_EQ(result.score, "0");
    // Six one-second advances were made, but the last one ends the round before its second is
    // counted, which leaves 5 seconds in milliseconds.
    EXPECT_EQ(result.useTime, "5000");
    EXPECT_EQ(result.bookName, "Unit 1");
    EXPECT_EQ(info()->exerciseIndex, 3);
}

// Which options take a tap (enabled, and painted so) while an answer's feedback sounds and after it: in a study
// round none but the one telling the verdict until the sound ends, a wrongly tapped one not until the next word.
TEST_F(WordRoundTest, OptionsAreDisabledWhileTheAnswerSoundsAndAWrongOneUntilTheNextWord)
{
    struct Case {
        const char* name;
        std::uint64_t mode;
        bool right;
        std::vector<bool> whileSounding; // options A-D just after the tap, with the right one at A
        std::vector<bool> afterwards;    // once the sound has ended (a right answer: the next word's)
    };
    // Each case is played on word 0, so the right option is A and tapWrong() picks B. The modes
    // differ after a wrong tap: the study round blocks all four options while the sound plays, the
    // game only B, so the pupil can answer again at once.
    const Case cases[] = {
        {"study, wrong", TwoMinutesInfo::TwoMinutesModeStudy, false, {false, false, false, false}, {true, false, true, true}},
        {"study, right", TwoMinutesInfo::TwoMinutesModeStudy, true, {true, false, false, false}, {true, true, true, true}},
        {"game, wrong", TwoMinutesInfo::TwoMinutesModeGame, false, {true, false, true, true}, {true, false, true, true}},
        {"game, right", TwoMinutesInfo::TwoMinutesModeGame, true, {true, false, false, false}, {true, true, true, true}},
    };
    const auto expectOptions = [this](const std::vector<bool>& enabled) {
        for (int i = 0; i < 4; ++i) EXPECT_EQ(option(i).isEnabled(), enabled[std::size_t(i)]) << "option " << i;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startRound({2, 2}, c.mode);
        expectOptions({true, true, true, true});
        ASSERT_TRUE(c.right ? tapRight() : tapWrong());
        expectOptions(c.whileSounding);
        driver().advance(1);
        EXPECT_EQ(text("translationContent"), c.right ? "[2] 词1" : "[1] 词0");
        expectOptions(c.afterwards);
        // Options are looked up by name, so the finished case's screen is taken off the stack
        // before the next case pushes its own.
        navigation->popToRootViewController(false);
        driver().settle();
    }
}

TEST_F(WordRoundTest, CountdownShowsTwoDigitsStopsAtZeroAndTheNextFinishedWordEndsTheRound)
{
    // Five words are more than this test finishes, so the round's end after the first one must
    // come from the clock and not from the list running out.
    startRound({2, 2, 2, 2, 2});
    EXPECT_EQ(text("timeLabel"), "02:00");
    driver().advance(1);
    EXPECT_EQ(text("timeLabel"), "01:59");
    // With the second already passed this makes exactly 120, the whole round.
    driver().advance(119);
    EXPECT_EQ(text("timeLabel"), "00:00");
    EXPECT_FALSE(round->isCountingDown());
    // If the timer still ran after zero, the game time would read 125 here.
    driver().advance(5);
    EXPECT_EQ(round->tally().gameTime, 120) << "no tick after zero";
    auto* bar = dynamic_cast<ui::ProgressView*>(driver().findByName("progressView"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->progress(), 0);

    ASSERT_TRUE(tapWrong());
    driver().advance(1);
    EXPECT_EQ(top(), "StudyWordsController") << "a wrong answer after the time lets the pupil try again";
    ASSERT_TRUE(tapRight());
    driver().advance(1);
    ASSERT_EQ(top(), "PracticeResultController");
    // Only the 120 counted seconds are reported. The two spent answering after zero are not added,
    // and one finished word out of five leaves the index at 1.
    EXPECT_EQ(round->loadResult()->useTime, "120000");
    EXPECT_EQ(info()->exerciseIndex, 1);
}

TEST_F(WordRoundTest, FiveRightInARowGiveFiveSecondsAndAWrongAnswerClearsTheStars)
{
    // The test uses eight of the twelve words, so the round is still open when the tally is read.
    startRound(std::vector<std::uint64_t>(12, 2), TwoMinutesInfo::TwoMinutesModeGame);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(tapRight()) << i;
        // In the game a quarter of a second is enough for the next word to take a tap, which the
        // assertion on the next tap relies on.
        driver().advance(0.25);
    }
    EXPECT_EQ(selectedStars(), 4);
    // No time passes between this reading and the fifth right answer, so no tick can fall in
    // between and the difference is exactly the bonus.
    const int before = round->tally().secondsCountDown;
    ASSERT_TRUE(tapRight());
    EXPECT_EQ(round->tally().secondsCountDown, before + 5);
    EXPECT_EQ(selectedStars(), 5);
    EXPECT_EQ(text("bonus"), "+5s");
    // The full row of stars stays for a moment after the fifth answer. By now it has been cleared
    // for the next streak, the last star is opaque again and the bonus label is gone from the view
    // tree.
    driver().advance(0.85);
    EXPECT_EQ(selectedStars(), 0);
    EXPECT_EQ(star(4).alpha(), 1);
    EXPECT_EQ(driver().findByName("bonus"), nullptr);

    ASSERT_TRUE(tapRight());
    driver().advance(0.25);
    ASSERT_TRUE(tapRight());
    driver().advance(0.25);
    EXPECT_EQ(selectedStars(), 2) << "a new streak";
    ASSERT_TRUE(tapWrong());
    EXPECT_EQ(selectedStars(), 0);
    EXPECT_EQ(round->perScore(), -5);
    driver().advance(0.25);
    ASSERT_TRUE(tapRight());
    driver().advance(0.25);
    EXPECT_EQ(round->perScore(), 0);
    // In the game, new words right first time are listed as right, unlike in the study result.
    // Word 7 was answered on the second try and stays only in the error list.
    EXPECT_EQ(round->tally().rightWordIds, "id0,id1,id2,id3,id4,id5,id6");
    EXPECT_EQ(round->tally().errorWordIds, "id7");
    // Seven words right first time give 70, the slip takes 5 and its second try adds 0. The streak
    // bonus is paid in seconds, not points.
    EXPECT_EQ(text("totalScoreLabel"), "65");
}

TEST_F(WordRoundTest, StudyResultUploadsOnceOffersARetryAndAConsolidationRoundIsNotUploaded)
{
    // The failure is set up before the round starts because the result screen uploads by itself as
    // soon as it appears.
    fail("getFinishGameResult");
    startRound({2, 1});
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(tapRight());
        driver().advance(1);
    }
    ASSERT_EQ(top(), "PracticeResultController");
    ASSERT_TRUE(waitFor([&] { return alertMessage() == "成绩上传失败"; }));
    EXPECT_EQ(sent("getFinishGameResult").size(), 1u);
    // The working reply has to be in place before the alert's button is pressed, since the press
    // sends the request again.
    reply("getFinishGameResult", {{"msid", "ms10"}});
    ASSERT_TRUE(driver().pressAlertButton(1));
    ASSERT_TRUE(waitForSent("getFinishGameResult", 2));
    // These are the parameters of the retry. Slot 0 is the error count, slot 1 the total and slot
    // 5 the review words right first time, so the new word id0 appears in none of them.
    const json values = sent("getFinishGameResult")[1].paras;
    ASSERT_EQ(values.size(), 10u) << "without \"postBookName\" the list title and time are left out";
    EXPECT_EQ(values[0], "0");
    EXPECT_EQ(values[1], "1") << "ended on a review word";
    EXPECT_EQ(values[5], "id1");
    ASSERT_TRUE(waitFor([&] { return info()->msid == "ms10"; }));
    EXPECT_EQ(text("rightCountLabel"), "1");
    EXPECT_EQ(text("timeLabel"), "00:01") << "the round ended on the first second's tick";

    // The list now holds three words and is marked incomplete, yet the consolidation round must
    // repeat only the two words already done and end without asking for more.
    info()->wordsArray.push_back(makeWord(2, 2));  // the list grew meanwhile
    info()->isListCompleted = false;
    ASSERT_TRUE(driver().tap("再巩固一遍"));
    driver().advance(1);
    ASSERT_EQ(top(), "StudyWordsController");
    EXPECT_EQ(text("translationContent"), "[1] 词0");
    EXPECT_TRUE(info()->msid.empty()) << "a new round forgets the last result's id";
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(tapRight());
        driver().advance(1);
    }
    EXPECT_EQ(driver().topAlert(), nullptr) << "no download alert when the repeated words run out";
    ASSERT_EQ(top(), "PracticeResultController");
    // A list carried over from the first round would read "id1,id1" here.
    EXPECT_EQ(round->loadResult()->correctWordIds, "id1") << "the lists restart with the round";
    // The condition is never true, so this simply lets 0.3 seconds pass, in which an unwanted
    // third upload would be recorded.
    driver().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(sent("getFinishGameResult").size(), 2u);
}

TEST_F(WordRoundTest, RoundParametersCarryTheListTitleOnceTheHubWroteIt)
{
    // The title has to be stored before the screen is shown, because the upload picks it up when
    // it builds its parameters.
    fnd::UserDefaults::standard()->setValue("postBookName", std::string("三年级上"));
    auto result = std::make_shared<StudyGameResult>(
        StudyGameResult{"1", "9", "120000", "9", "a,b", "c", "80", "", "", "", "Unit 1", "2026-12-13 10:00:00"});
    auto screen = std::make_shared<PracticeResultController>();
    screen->setResult(result);
    show(screen);
    ASSERT_TRUE(waitForSent("getFinishGameResult"));
    const json values = sent("getFinishGameResult")[0].paras;
    // The values follow the order of the result's fields, with two differences: the empty ninth
    // field is sent as "42", and the stored title takes the place of "Unit 1".
    EXPECT_EQ(values, json::array({"1", "9", "120000", "9", "a,b", "c", "80", "", "42", "", "三年级上", "2026-12-13 10:00:00"}));
}

TEST_F(WordRoundTest, ErrorRingShowsTheRateAndIsEmptyWithoutWords)
{
    struct Case {
        const char *error, *total, *rate;
        double fill;
    };
    // The label rounds to whole percents while the ring keeps the exact share: 2 of 3 reads 67%
    // but fills 0.666... of the circle. A total of 0 must give 0 and not a division by zero.
    for (const Case& c : {Case{"1", "4", "25%", 0.25}, Case{"0", "0", "0%", 0}, Case{"2", "3", "67%", 2.0 / 3}}) {
        ErrorProgressView ring({0, 0, 110, 110});
        StudyGameResult result;
        result.errorCount = c.error;
        result.totalCount = c.total;
        ring.setResult(result);
        EXPECT_EQ(ring.errorRateLabel().text(), c.rate);
        EXPECT_DOUBLE_EQ(ring.circleProgressView().strokeEnd(), c.fill);
    }
}

TEST_F(WordRoundTest, GameResultShowsTimeScorePictureAndRankOrTheChallenge)
{
    // The same screen class serves the game and the challenge, and the shared mode decides what it
    // shows, so the mode is set before each screen is made.
    info()->currentMode = TwoMinutesInfo::TwoMinutesModeGame;
    auto result = std::make_shared<StudyGameResult>(
        StudyGameResult{"3", "20", "125000", "20", "", "", "80", "80", "", "request", "", ""});
    show(std::make_shared<ChallengeResultViewController>(result));
    // 125000 ms are 125 seconds, or 2:05, and the right count is the total minus the errors, 20 -
    // 3 = 17.
    EXPECT_EQ(text("useTime"), "2:05");
    EXPECT_EQ(text("rightCount"), "17");
    EXPECT_EQ(text("totalScoreBig"), "80");
    EXPECT_TRUE(dynamic_cast<ui::ImageView*>(driver().findByName("resultPicture"))->isHighlighted())
        << "a score equal to the target did not beat it";
    // The rank is the "mostTop" value of the server's reply, set to 3 by the fixture, so it
    // arrives later than the figures taken from the result itself.
    ASSERT_TRUE(waitFor([&] { return text("todayOrder") == "3"; }));
    EXPECT_EQ(info()->msid, "ms9");
    EXPECT_FALSE(driver().findByName("exerciseAgain")->isHidden());

    info()->currentMode = TwoMinutesInfo::TwoMinutesModeChallenge;
    info()->challenge->realname = "李雷";
    info()->challenge->score = "90";
    // A copy is changed so that the result held by the first screen keeps its own time.
    auto answer = std::make_shared<StudyGameResult>(*result);
    answer->useTime = "59999";
    show(std::make_shared<ChallengeResultViewController>(answer));
    // Part seconds are dropped, not rounded: 59999 ms would otherwise read 1:00.
    EXPECT_EQ(text("useTime"), "0:59");
    EXPECT_TRUE(driver().findByName("exerciseAgain")->isHidden());
    EXPECT_TRUE(driver().findByName("todayOrder")->isHidden());
    auto* challenge = dynamic_cast<ui::Label*>(driver().findByName("challengeInfo"));
    ASSERT_NE(challenge, nullptr);
    EXPECT_EQ(challenge->text(), "李雷挑战你的分数是:90");
    ASSERT_TRUE(challenge->attributedText().has_value());
    // Two runs mean that one part of the sentence is styled differently from the rest.
    EXPECT_EQ(challenge->attributedText()->runs().size(), 2u);
}

} // namespace
} // namespace vocabularytest

namespace vocabularytest {
namespace {

TEST_F(WordRoundTest, TwelveWordsOverTheFullTwoMinutesFillTheRecord)
{
    // 3 review words (2 right first time), 9 new words (7 right first time), the last one new and answered after
    // the time ran out.
    startRound({1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2});
    for (int i = 0; i < 11; ++i) {
        // Word 2 is a review word and word 10 a new one, so each kind gets a slip. Each slip takes
        // one more second, which makes 13 seconds for the eleven words.
        if (i == 2 || i == 10) {
            ASSERT_TRUE(tapWrong()) << i;
            driver().advance(1);
        }
        ASSERT_TRUE(tapRight()) << i;
        driver().advance(1);
    }
    EXPECT_EQ(text("translationContent"), "[12] 词11");
    // Some 13 seconds have already gone, so 120 more run well past zero. The recorded time must
    // still stop at 120000.
    driver().advance(120);
    EXPECT_FALSE(round->isCountingDown());
    ASSERT_TRUE(tapWrong());
    driver().advance(1);
    ASSERT_TRUE(tapRight());
    driver().advance(1);
    ASSERT_EQ(top(), "PracticeResultController");
    const StudyGameResult& result = *round->loadResult();
    // The last word is new, so the counts cover words 3 to 11: nine words, with errors at 10 and
    // 11. The slip on review word 2 shows only among the wrong ids.
    EXPECT_EQ(result.totalCount, "9");
    EXPECT_EQ(result.errorCount, "2");
    EXPECT_EQ(result.addCount, "9");
    EXPECT_EQ(result.useTime, "120000");
    EXPECT_EQ(result.correctWordIds, "id0,id1");
    EXPECT_EQ(result.wrongWordIds, "id2,id10,id11");
}

// A study result counts the kind of word the round ended on: after a review word, the review words only
// ("3 of 3" in a seven-word round), after a new word, the new ones.
TEST_F(WordRoundTest, StudyResultCountsTheKindOfWordTheRoundEndedOn)
{
    struct Case {
        std::vector<std::uint64_t> types;
        int wrongTapAt;  // a word answered after a wrong tap, or -1
        const char *right, *total;
    };
    // In the first list the review words stand at 2, 4 and 6, so a slip at 2 gives 2 of 3. In the
    // second the new words stand at 1, 3, 5 and 6, so a slip at 1 gives 3 of 4.
    const Case cases[] = {
        {{2, 2, 1, 2, 1, 2, 1}, -1, "3", "3"},
        {{2, 2, 1, 2, 1, 2, 1}, 2, "2", "3"},
        {{2, 2, 1, 2, 1, 2, 1}, 0, "3", "3"},  // a new word's slip is not among the review words
        {{1, 2, 1, 2, 1, 2, 2}, -1, "4", "4"},
        {{1, 2, 1, 2, 1, 2, 2}, 1, "3", "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.types) + " slip at " + std::to_string(c.wrongTapAt));
        startRound(c.types);
        for (int i = 0; i < static_cast<int>(c.types.size()); ++i) {
            if (i == c.wrongTapAt) {
                ASSERT_TRUE(tapWrong());
                driver().advance(1);
            }
            ASSERT_TRUE(tapRight()) << i;
            driver().advance(1);
        }
        ASSERT_EQ(top(), "PracticeResultController");
        EXPECT_EQ(text("rightCountLabel"), c.right);
        EXPECT_EQ(text("totalCountLabel"), c.total);
        navigation->popToRootViewController(false);
        driver().settle();
    }
}

TEST_F(WordRoundTest, AnEmptyFirstPageOrWordsRunningOutBeforeTheListEndsAreSaid)
{
    // The fixture marks the list as complete, so this alert comes from the empty word list alone
    // and not from pages still expected.
    startRound({});
    EXPECT_EQ(alertMessage(), "访问网络失败或网络状态不好,请退出重试");
    EXPECT_EQ(text("translationContent"), "") << "no word is shown";
    // The first alert is closed so that the message read after the second round is that round's
    // own.
    ASSERT_TRUE(driver().pressAlertButton(0));

    info()->isListCompleted = false;  // more pages were expected
    startRound({2, 2});
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(tapRight());
        driver().advance(1);
    }
    EXPECT_EQ(alertMessage(), "单词下载失败,请退出重试");
    EXPECT_EQ(top(), "PracticeResultController") << "the round still ends";
}

} // namespace
} // namespace vocabularytest
