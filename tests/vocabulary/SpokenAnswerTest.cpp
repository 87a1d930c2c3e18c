// Spoken answers of the word round on scripted engines: points by attempt, the give-up, what the recogniser is
// given, releases that count nothing, the level pictures; hand mode and quitting the round.
#include "WordRoundScreenTest.h"

#include "platform/foundation/StorageFolders.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SideMenuController.h"
#include "vocabulary/SpokenAttempts.h"
#include "vocabulary/SpokenWordRecogniser.h"
#include "vocabulary/WordVoiceInput.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace vocabularytest {
namespace spoken_answer_test {

// Plays word rounds by voice with scripted engines and checks points, option colours, files and
// what the recogniser is given. The rules for attempts, heard text and level pictures are tested
// first, without a screen; the round tests then hold the microphone, let go and read the result
// off the screen. The scripted text has to be set before the button is released, because the
// release starts the recognition. The clock moves only when a test advances it, so a fade or the
// change to the next word needs an advance before the following answer. Recordings and grammars
// lie in the shared tmp folder.
const ui::Color kGreen = ui::Color::rgb(67, 160, 71);
const ui::Color kRed = ui::Color::rgb(229, 57, 53);

std::string tmp(const std::string& name) { return (fnd::StorageFolders::tmp() / name).string(); }
bool exists(const std::string& path) { return std::filesystem::exists(path); }

// Adds the spoken side to the word round: a press on the microphone with a scripted result, and a
// count of the options still to be seen.
class SpokenAnswerTest : public WordRoundTest {
protected:
    ui::Button& microphone() { return *dynamic_cast<ui::Button*>(driver().findByName("microphone")); }
    // Holds the microphone for `seconds` and lets go on it; the scripted recogniser hears `heard`.
    bool say(std::optional<std::string> heard, double seconds = 1)
    {
        // The engine returns this text whatever was recorded; nullopt means that it gives no text
        // at all.
        engines->recognised = std::move(heard);
        return driver().longPress(microphone(), seconds);
    }
    int visibleOptions()
    {
        int count = 0;
        // Options are faded out and not removed, so alpha decides. An option halfway through its
        // fade still counts as visible.
        for (int i = 0; i < 4; ++i) count += option(i).alpha() > 0 ? 1 : 0;
        return count;
    }
};

TEST(SpokenAttemptsTest, PointsFallByAttemptAndTheFourthFailureGivesUp)
{
    struct Case {
        std::vector<bool> attempts;
        int total;
        SpokenAttempts::Outcome last;
        int points;
    };
    using O = SpokenAttempts::Outcome;
    // A right answer brings 10 at the first attempt, 5 at the second and 0 from the third on. The
    // fourth failure in a row gives the word up and costs 5 with a total of 30, but nothing with a
    // total of 0, so the score does not go below zero.
    const Case cases[] = {
        {{true}, 0, O::Right, 10},
        {{false, true}, 0, O::Right, 5},
        {{false, false, true}, 0, O::Right, 0},
        {{false, false, false, true}, 0, O::Right, 0},
        {{false}, 30, O::Failed, 0},
        {{false, false, false, false}, 30, O::GivenUp, -5},
        {{false, false, false, false}, 0, O::GivenUp, 0},
        {{false, false, false, false, true}, 0, O::Right, 10},  // a given-up word starts the count again
    };
    for (const Case& c : cases) {
        // A new counter for each case; within a case it carries the failures from one attempt to
        // the next, and only the last verdict is compared.
        SpokenAttempts attempts;
        SpokenAttempts::Verdict verdict{O::Failed, 0};
        for (bool right : c.attempts) verdict = attempts.judge(right, c.total);
        EXPECT_EQ(verdict.outcome, c.last) << c.attempts.size();
        EXPECT_EQ(verdict.points, c.points) << c.attempts.size();
    }
}

TEST(SpokenWordRecogniserTest, TheHeardTextIsCleanedAndComparedAsTheRecogniserNamesTheWord)
{
    struct Case {
        std::optional<std::string> heard;
        const char* wordEN;
        const char* cleaned;
        bool right;
    };
    // Silence marks, the filler _FILL_E, a score in braces and whatever follows a plus are taken
    // off, but a bare _FILL stays and so matches no word. Blanks, hyphens and full stops in the
    // written word are ignored, while upper and lower case are not.
    const Case cases[] = {
        {"apple", "apple", "apple", true},
        {"_SILapple_SIL", "apple", "apple", true},
        {"apple{0.93}_SIL", "apple", "apple", true},
        {"apple+s_SIL", "apple", "apple", true},
        {"_SIL_FILL_Eapple", "apple", "apple", true},
        {"_FILL", "apple", "_FILL", false},
        {"_SIL", "apple", "", false},
        {"table", "apple", "table", false},
        {"Apple", "apple", "Apple", false},
        {"icecream", "ice cream", "icecream", true},
        {"icecream", "ice-cream.", "icecream", true},
        {"MrSmith", "Mr. Smith", "MrSmith", true},
        {"{1}", "123", "", false},  // nothing heard never names a word, not even one without letters
        {std::nullopt, "apple", "", false},
    };
    for (const Case& c : cases) {
        // No result stays nullopt and does not become an empty text, so that names() is tried with
        // both kinds of nothing.
        const std::optional<std::string> cleaned =
            c.heard ? std::optional<std::string>(SpokenWordRecogniser::cleaned(*c.heard)) : std::nullopt;
        if (c.heard) {
            EXPECT_EQ(*cleaned, c.cleaned) << *c.heard;
        }
        EXPECT_EQ(SpokenWordRecogniser::names(cleaned, c.wordEN), c.right) << c.heard.value_or("(none)") << " / " << c.wordEN;
    }
}

TEST(WordVoiceInputTest, LevelPicturesFollowThePeakPower)
{
    // Turns a share of full scale into decibels: 0.5 gives 20 * log10(0.5), about -6.02, and 1
    // gives 0.
    const auto db = [](double level) { return static_cast<float>(20 * std::log10(level)); };
    // Infinity and NaN, which are no measured level, get the first picture, and a very quiet -160
    // already gets the second. The pairs 0.059 and 0.061, and 0.82 and 0.84, lie just on either
    // side of a change of picture.
    const std::pair<float, const char*> cases[] = {
        {-std::numeric_limits<float>::infinity(), "record_animate_01"},
        {std::numeric_limits<float>::quiet_NaN(), "record_animate_01"},
        {-160, "record_animate_02"},
        {db(0.059), "record_animate_02"},
        {db(0.061), "record_animate_03"},
        {db(0.19), "record_animate_04"},
        {db(0.5), "record_animate_09"},
        {db(0.82), "record_animate_13"},
        {db(0.84), "record_animate_14"},
        {0, "record_animate_14"},
    };
    for (const auto& [peak, picture] : cases) EXPECT_EQ(WordVoiceInput::levelPicture(peak), picture) << peak;
}

TEST_F(SpokenAnswerTest, SpokenAnswersScoreByAttemptAndTheFourthFailureGivesTheWordUp)
{
    // Five words, the second of them a review word. The total runs 10, 15, 10 after the give-up, 5
    // after the wrong tap, then 15 and 25.
    startRound({2, 1, 2, 2, 2}, TwoMinutesInfo::TwoMinutesModeStudy, true);
    ASSERT_FALSE(microphone().isHidden());
    auto* overlay = driver().findByName("voiceBG");
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isHidden());

    ASSERT_TRUE(say("_SILworda_SIL"));
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_EQ(round->perScore(), 10);
    EXPECT_EQ(text("scoreLabel"), "+10");
    EXPECT_EQ(text("totalScoreLabel"), "10");
    EXPECT_EQ(option(0).titleColor(ui::Normal), kGreen);
    EXPECT_EQ(visibleOptions(), 1) << "the other options go at once";
    // One grammar is compiled for each answer. It allows the word's four options and a filler, so
    // the recogniser can only choose among these.
    ASSERT_EQ(engines->compileCalls.size(), 1u);
    EXPECT_EQ(engines->compileCalls[0],
              (std::vector<std::string>{(fnd::StorageFolders::resourceRoot() / "Data").string(),
                                        "start(_S). _S --->   worda | other b | other c | other d  | _FILL.",
                                        tmp("Data/Gram8dir2/"), "Lang"}));
    ASSERT_EQ(engines->recogniseCalls.size(), 1u);
    EXPECT_EQ(engines->recogniseCalls[0], (std::vector<std::string>{tmp("Data/Gram8dir2/"), "80000", tmp("wordRecord.wav"),
                                                                    tmp("recosession.jac"), "hlrtree.bin_nouse"}));
    // The sound of the word just answered is still playing, so this short press must not start a
    // recognition or count as an answer to the next word.
    ASSERT_TRUE(say("worda", 0.1));
    EXPECT_EQ(engines->recogniseCalls.size(), 1u) << "nothing is heard while the word's sound plays";
    driver().advance(1);
    EXPECT_EQ(text("translationContent"), "[2] 词1");

    // A review word right at the second attempt.
    ASSERT_TRUE(say("_SILothera_SIL"));
    EXPECT_EQ(round->spokenFailures(), 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(option(i).titleColor(ui::Normal), kRed) << i;
    // 0.2 seconds is in the middle of the fade; after another second the options are back, black
    // and ready for the next attempt.
    driver().advance(0.2);
    EXPECT_LT(option(0).alpha(), 1);
    driver().advance(1);
    EXPECT_EQ(visibleOptions(), 4);
    EXPECT_EQ(option(0).titleColor(ui::Normal), ui::Color::black());
    EXPECT_EQ(text("totalScoreLabel"), "10") << "a failed attempt costs nothing";
    ASSERT_TRUE(say("wordb"));
    EXPECT_EQ(round->perScore(), 5);
    EXPECT_EQ(text("totalScoreLabel"), "15");
    driver().advance(1);

    // Four failures of every kind give the word up: a filler, no text, a grammar that does not compile, another option.
    std::ofstream(tmp("recosession.jac")) << "adapted";
    ASSERT_TRUE(say("_FILL"));
    EXPECT_FALSE(exists(tmp("recosession.jac"))) << "no adaptation carries over";
    driver().advance(1);
    ASSERT_TRUE(say(std::nullopt));
    driver().advance(1);
    // Any answer needs a compiled grammar first. With this status the recogniser is not called, so
    // the count stays at five: worda, othera, wordb, the filler and the empty result. The attempt
    // still counts as the third failure.
    engines->compileStatus = 2;
    ASSERT_TRUE(say("wordc"));
    EXPECT_EQ(engines->recogniseCalls.size(), 5u) << "no recognition without a compiled grammar";
    // Set back before the fourth attempt, which has to fail on the spoken word and not on the
    // grammar.
    engines->compileStatus = 0;
    EXPECT_EQ(round->spokenFailures(), 3);
    driver().advance(1);
    ASSERT_TRUE(say("otherc_FILL_E"));
    EXPECT_EQ(round->perScore(), -5);
    EXPECT_EQ(text("scoreLabel"), "-5");
    EXPECT_EQ(text("totalScoreLabel"), "10");
    EXPECT_EQ(option(2).titleColor(ui::Normal), kRed);
    EXPECT_EQ(visibleOptions(), 1);
    // The word goes into the tally only now that it is given up; the review word before it failed
    // once and was then right, and is not in the list.
    EXPECT_EQ(round->tally().errorWordIds, "id2");
    driver().advance(1);
    EXPECT_EQ(text("translationContent"), "[4] 词3");

    // A spoken answer does not depend on an earlier wrong tap.
    ASSERT_TRUE(tapWrong());
    EXPECT_EQ(text("totalScoreLabel"), "5");
    driver().advance(1);
    // Cleaned, this is wordd. It earns the full 10 although the word was tapped wrongly before,
    // since spoken points look at spoken failures only.
    ASSERT_TRUE(say("_SILwordd{0.9}+x"));
    EXPECT_EQ(round->perScore(), 10);
    driver().advance(1);
    ASSERT_TRUE(say("worde"));
    driver().advance(1);

    // The last word leads to the result by itself once its second has passed.
    ASSERT_EQ(top(), "PracticeResultController");
    const StudyGameResult& result = *round->loadResult();
    EXPECT_EQ(result.correctWordIds, "id1") << "a review word right by voice";
    EXPECT_EQ(result.wrongWordIds, "id2") << "the given-up word";
    EXPECT_EQ(result.score, "25");
    // Only the given-up word is an error; the word that was tapped wrongly and then said right is
    // not.
    EXPECT_EQ(result.errorCount, "1");
    EXPECT_EQ(result.totalCount, "4");
}

// A tap is judged as a tap: only an earlier wrong tap lowers it, failed spoken attempts do not (they weigh
// on spoken answers only), and the next word starts with no failed attempt.
TEST_F(SpokenAnswerTest, ARightTapScoresByWrongTapsAloneWhateverWasSaidBefore)
{
    struct Case {
        int spokenFailures;
        bool wrongTap;
        int points;
    };
    // Three is the most failures a word can have here, as a fourth would give it up. They leave
    // the tap at 10, whereas one wrong tap brings it down to 0, with or without failures.
    const Case cases[] = {{0, false, 10}, {1, false, 10}, {2, false, 10}, {3, false, 10}, {2, true, 0}, {0, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.spokenFailures) + (c.wrongTap ? " failures and a wrong tap" : " failures"));
        startRound({2, 2}, TwoMinutesInfo::TwoMinutesModeStudy, true);
        for (int i = 0; i < c.spokenFailures; ++i) {
            ASSERT_TRUE(say("_FILL"));
            // Lets the failed attempt's fade end and the options return before the next answer.
            driver().advance(1);
        }
        if (c.wrongTap) {
            ASSERT_TRUE(tapWrong());
            driver().advance(1);
        }
        ASSERT_TRUE(tapRight());
        EXPECT_EQ(round->perScore(), c.points);
        // Read before the clock moves, so the count is cleared by the right tap itself and not by
        // the change of word.
        EXPECT_EQ(round->spokenFailures(), 0);
        driver().advance(1);
        ASSERT_TRUE(say("wordb"));
        EXPECT_EQ(round->perScore(), 10) << "the next word starts afresh";
        // Takes the unfinished round off the stack so that the next case starts from the root.
        navigation->popToRootViewController(false);
        driver().settle();
    }
}

TEST_F(SpokenAnswerTest, ReleasesOutsideOrDuringTheReplayCountNothing)
{
    startRound({2, 2}, TwoMinutesInfo::TwoMinutesModeStudy, true);
    // Letting go beside the button withdraws the attempt: no grammar is compiled, no failure is
    // counted and no file stays behind.
    ASSERT_TRUE(driver().touchDownUpOutside(microphone(), 1));
    EXPECT_TRUE(engines->compileCalls.empty());
    EXPECT_TRUE(driver().findByName("voiceBG")->isHidden());
    EXPECT_FALSE(exists(tmp("wordRecord.wav"))) << "the recording is thrown away";

    // Two seconds are recorded so that the replay is still running when the half-second press
    // below ends.
    ASSERT_TRUE(say("_FILL", 2));
    EXPECT_EQ(round->spokenFailures(), 1);
    driver().advance(1);
    auto* replay = driver().findByName("playRecord");
    ASSERT_NE(replay, nullptr);
    ASSERT_TRUE(driver().tap(*replay));
    ASSERT_TRUE(say("worda", 0.5));
    EXPECT_EQ(engines->recogniseCalls.size(), 1u) << "the release only stopped the replay";
    EXPECT_EQ(round->spokenFailures(), 1);
    // With the replay stopped, the same press is judged again. It is the second attempt after the
    // filler, hence 5 points.
    ASSERT_TRUE(say("worda", 0.5));
    EXPECT_EQ(round->perScore(), 5);
}

TEST_F(SpokenAnswerTest, ARecorderThatCannotStartCountsNothingAndNeverTheLastRecording)
{
    // The folder must exist, because an ofstream into a missing one fails silently and there would
    // be no old recording to find.
    std::filesystem::create_directories(fnd::StorageFolders::tmp());
    std::ofstream(tmp("wordRecord.wav")) << "the previous attempt";
    // Turned off before the round starts, so that no recording can begin. The old file must then
    // be neither judged nor kept, or the pupil would be scored on an earlier attempt.
    media().setInputAvailable(false);
    startRound({2, 2}, TwoMinutesInfo::TwoMinutesModeStudy, true);
    ASSERT_TRUE(say("worda"));
    EXPECT_TRUE(engines->compileCalls.empty());
    EXPECT_EQ(round->spokenFailures(), 0);
    EXPECT_EQ(text("totalScoreLabel"), "0");
    EXPECT_FALSE(exists(tmp("wordRecord.wav")));
    ASSERT_TRUE(tapRight()) << "tapping still answers";
}

TEST_F(SpokenAnswerTest, TheOverlayShowsTheLevelOfAToneOfKnownLoudness)
{
    media::PcmAudio tone;
    // Three seconds at 8000 samples a second outlast the one-second press. The peak is half of
    // 32767, about -6 dB, which is picture 09 in the table of levels above.
    for (int i = 0; i < 8000 * 3; ++i)
        tone.samples.push_back(static_cast<std::int16_t>(0.5 * 32767 * std::sin(2 * M_PI * 440 * i / 8000.0)));
    media().setRecordingSource(tone);
    startRound({2, 2}, TwoMinutesInfo::TwoMinutesModeStudy, true);
    auto* level = dynamic_cast<ui::ImageView*>(driver().findByName("level"));
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(say("worda"));
    ASSERT_TRUE(level->image().has_value());
    EXPECT_EQ(level->image()->name, "record_animate_09.png") << "half of full scale";
}

TEST_F(SpokenAnswerTest, HandModeStartsRightHandedAndTheButtonSwapsSides)
{
    // The key must be absent, not merely true, for the default to be seen.
    fnd::UserDefaults::standard()->removeValue(StudyWordsController::kRightHandKey);
    startRound({2, 2}, TwoMinutesInfo::TwoMinutesModeStudy, true);
    auto* picture = driver().findByName("wordIcon");
    const double centre = round->view().bounds().width() / 2;
    // The picture moves 20 off the centre, away from the side where the microphone is: left for
    // the right hand, and right after the swap.
    EXPECT_DOUBLE_EQ(picture->frame().midX(), centre - 20);
    EXPECT_GT(microphone().frame().midX(), picture->frame().maxX());
    ui::View* handMode = driver().findByName("selectMode");
    ASSERT_NE(handMode, nullptr);
    EXPECT_GE(handMode->frame().minX(), picture->frame().maxX()) << "the hand-mode button clears the picture";
    EXPECT_LE(handMode->frame().maxX(), round->view().bounds().width());
    // The button names the mode it switches to, so after the tap it offers the right hand.
    ASSERT_TRUE(driver().tap("左手模式"));
    EXPECT_FALSE(fnd::UserDefaults::standard()->boolean(StudyWordsController::kRightHandKey));
    // Tells a stored false from a value that was never written.
    EXPECT_TRUE(fnd::UserDefaults::standard()->contains(StudyWordsController::kRightHandKey));
    EXPECT_DOUBLE_EQ(picture->frame().midX(), centre + 20);
    EXPECT_LT(microphone().frame().midX(), picture->frame().minX());
    EXPECT_LE(handMode->frame().maxX(), picture->frame().minX()) << "on the left too";
    EXPECT_GE(handMode->frame().minX(), 0);
    EXPECT_NE(driver().findByText("右手模式"), nullptr);

    startRound({2, 2});
    EXPECT_TRUE(microphone().isHidden()) << "no microphone without spoken answers";
}

TEST_F(SpokenAnswerTest, QuittingAChallengeAsksFirstAndThenRefusesIt)
{
    reply("getInviteResult", {{"status", "1"}});
    // The round lies two screens above the side menu container, so that quitting has a screen in
    // between to pass over.
    auto container = std::make_shared<ui::SideMenuController>(std::make_shared<BeneathScreen>(), std::make_shared<BeneathScreen>());
    navigation = driver().showInNavigation(container);
    info()->currentMode = TwoMinutesInfo::TwoMinutesModeChallenge;
    info()->wordsArray = {makeWord(0, 2), makeWord(1, 2)};
    info()->setIsCompleted(true);
    auto challenge = std::make_shared<StudyWordsController>(engines);
    // Given before the push, because the round sends this id back when the pupil quits.
    challenge->setAcceptChallenge("5001");
    navigation->pushViewController(std::make_shared<BeneathScreen>(), false);
    navigation->pushViewController(challenge, false);
    driver().settle();
    ASSERT_TRUE(challenge->isCountingDown());

    ASSERT_TRUE(driver().tap(*driver().findByName("back")));
    EXPECT_EQ(alertMessage(), "比赛中退出将被认定为拒绝挑战，是否退出");
    // Button 0 keeps the round, and the clock must still be running; button 1 below quits it.
    ASSERT_TRUE(driver().pressAlertButton(0));
    EXPECT_EQ(navigation->topViewController(), challenge.get()) << "取消 stays in the round";
    EXPECT_TRUE(challenge->isCountingDown());
    ASSERT_TRUE(driver().tap(*driver().findByName("back")));
    ASSERT_TRUE(driver().pressAlertButton(1));
    ASSERT_TRUE(waitForSent("getInviteResult"));
    // The same request as declining on the hub, with 1 in front of the challenge's id.
    EXPECT_EQ(sent("getInviteResult")[0].paras, json::array({"1", "5001"}));
    // Quitting goes back to the container and not just to the screen beneath the round, and it
    // stops the countdown, which would otherwise run on for a round that has been left.
    EXPECT_EQ(navigation->topViewController(), container.get());
    EXPECT_FALSE(challenge->isCountingDown());
}

}  // namespace spoken_answer_test
} // namespace vocabularytest
