// The study start screen, the game start screen and the friend picker.
#include "VocabularyScreenTest.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Device.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/ImageCatalog.h"
#include "platform/ui/Hint.h"
#include "platform/ui/Switch.h"
#include "platform/ui/evkit/CircularProgress.h"
#include "vocabulary/StudyLevel.h"

namespace vocabularytest {
namespace start_screens_test {

// One entry of a list's round history. The time and the others' error are text while the own error
// and the rank are numbers, so a screen fed with it has to read both kinds. round(2, 5) ends up in
// the grid as "第2轮", "5%", "9%", "4".
json round(int time, int myError) { return {{"time", std::to_string(time)}, {"myError", myError}, {"otherError", "9"}, {"myOrder", 4}}; }

// The progress answer, a one-element array around a single object. Total and studied count are
// json so that a test can send them as text or as numbers. The defaults, 85 of 100, lie on the
// side of the level table where a low error in round 1 already earns "高手".
json practice(const json& playTimes, const json& total = "100", const json& studied = "85")
{
    return json::array({{{"wordsTotal", total}, {"studiedWord", studied}, {"exerciseDay", 6}, {"bookCount", "100"},
                         {"lastErrorPercent", "8"}, {"tenErrorPercent", 6.5}, {"playTimes", playTimes}}});
}

// Stages the word list name and the word pages that a pushed round asks for. Each test still has
// to stage the answer of the screen it opens before showing it.
class StartScreensTest : public VocabularyScreenTest {
protected:
    StartScreensTest()
    {
        // Set before any screen opens, because the requests checked below carry this name as a
        // parameter. The object is shared, so the screens and the tests see the same words, flags
        // and result id.
        TwoMinutesInfo::sharedInstance()->currentWordList = "三年级";
        // One page of one word, so that the pushed rounds start.
        const json page = json::array({{{"wordID", "1"}, {"wordEN", "cat"}, {"wordCN", "猫"}, {"type", 2},
                                        {"options", {"cat", "dog", "cow", "pig"}}}});
        reply("getStudyWordsMess", page);
        reply("getGameWordsMess", page);
    }

    // A missing label, or a view of another type, gives "(none)", which keeps it apart from a
    // label that exists with empty text, as "myLevel" does when there are no rounds.
    std::string labelText(const std::string& name)
    {
        auto* label = dynamic_cast<ui::Label*>(driver().findByName(name));
        return label ? label->text() : "(none)";
    }
    // The same lookup by tag, for the three figures at the ring, which are found by the screen's
    // tag constants.
    std::string tagText(int tag)
    {
        auto* label = dynamic_cast<ui::Label*>(driver().findByTag(tag));
        return label ? label->text() : "(none)";
    }

    // Shows the screen and waits until its progress request has gone out. The waits use EXPECT
    // because a fatal ASSERT may only stand in a function returning void, so the screen is
    // returned even when a wait runs out.
    std::shared_ptr<StartStudyViewController> openStudyStart()
    {
        auto screen = show(std::make_shared<StartStudyViewController>());
        EXPECT_TRUE(waitFor([&] { return driver().hud() == nullptr || !labelText("roundDays").empty(); }));
        EXPECT_TRUE(waitFor([&] { return sent("getPractiseMess").size() >= 1 && tagText(StartStudyViewController::kTotalTag) != ""; }));
        return screen;
    }
};

// Calls the level rule directly, without a screen or a server, hence a plain TEST without the
// fixture.
TEST(StudyLevelTest, TheLevelWordFollowsTheRounds)
{
    struct Case {
        json playTimes;
        int studied, total;
        const char* level;
    };
    // With round 1 alone both the share studied and the error count: 80 of 100 is still too
    // little, 85 is enough, and then error 2 gives "高手", 5 "基本掌握" and 6 "还要学习". A total of 0 does
    // not count as too little. Once round 3 is listed after round 2, round 2's error decides
    // whatever the share: 3 "高手", 4 to 6 "基本掌握", 7 to 10 "还要学习", 11 "新手". Round 3 or round 0
    // alone, or no rounds, gives no word.
    const Case cases[] = {
        {json::array({round(1, 2)}), 70, 100, "还要学习"},
        {json::array({round(1, 2)}), 80, 100, "还要学习"},
        {json::array({round(1, 2)}), 85, 100, "高手"},
        {json::array({round(1, 5)}), 85, 100, "基本掌握"},
        {json::array({round(1, 6)}), 85, 100, "还要学习"},
        {json::array({round(1, 2)}), 0, 0, "高手"},
        {json::array({round(1, 11), round(2, 11), round(3, 0)}), 10, 100, "新手"},
        {json::array({round(2, 10), round(3, 0)}), 10, 100, "还要学习"},
        {json::array({round(2, 7), round(3, 0)}), 10, 100, "还要学习"},
        {json::array({round(2, 6), round(3, 0)}), 10, 100, "基本掌握"},
        {json::array({round(2, 4), round(3, 0)}), 10, 100, "基本掌握"},
        {json::array({round(2, 3), round(3, 0)}), 10, 100, "高手"},
        {json::array({round(3, 1)}), 10, 100, ""},
        {json::array({round(0, 1)}), 10, 100, ""},
        {json::array(), 10, 100, ""},
    };
    // The rounds and the studied count are printed on a failure, since several rows expect the
    // same word and the word alone would not tell which one broke.
    for (const Case& c : cases)
        EXPECT_EQ(StudyLevel::word(c.playTimes, c.studied, c.total), c.level) << c.playTimes.dump() << " " << c.studied;
}

TEST_F(StartScreensTest, TheStudyStartShowsTheProgressOfTheList)
{
    // The total goes as a number and the studied count as text, the reverse of neither being
    // fixed: both forms must reach the labels and the ring's division.
    reply("getPractiseMess", practice(json::array({round(1, 12), round(2, 5)}), 120, "45"));
    auto screen = openStudyStart();
    EXPECT_EQ(sent("getPractiseMess")[0].paras, json::array({"42", "三年级"}));
    EXPECT_EQ(labelText("bookTitle"), "三年级");
    EXPECT_EQ(labelText("roundDays"), "6");
    EXPECT_EQ(labelText("lastError"), "8%");
    EXPECT_EQ(labelText("tenError"), "6.5%");
    // The number of the latest round, here the second of the two sent.
    EXPECT_EQ(labelText("round"), "2");
    EXPECT_EQ(labelText("myLevel"), "新手") << "by the first round's error of 12";
    // The average of the last ten is also kept in the shared object, as a number without the
    // percent sign.
    EXPECT_FLOAT_EQ(TwoMinutesInfo::sharedInstance()->tenError, 6.5f);
    EXPECT_EQ(tagText(StartStudyViewController::kStudiedTag), "45");
    EXPECT_EQ(tagText(StartStudyViewController::kTotalTag), "总:120");
    // 45 of 120 is 37.5 %, and the label cuts it to 37 instead of rounding to 38. The ring below
    // takes the uncut fraction, 0.375.
    EXPECT_EQ(tagText(StartStudyViewController::kPercentTag), "37%");
    EXPECT_DOUBLE_EQ(screen->progressRing()->strokeEnd(), 45.0 / 120);
    using Row = StartStudyViewController::Row;
    // A heading row, one row for each round sent, then a row of empty texts. The heading's first
    // cell is a single space, not an empty string, so the comparison is sensitive to it.
    EXPECT_EQ(screen->gridRows(), (std::vector<Row>{{" ", "我的错误率", "大家平均\n错误率", "我的排名"},
                                                    {"第1轮", "12%", "9%", "4"},
                                                    {"第2轮", "5%", "9%", "4"},
                                                    {"", "", "", ""}}));
    EXPECT_EQ(driver().hud(), nullptr);
    EXPECT_TRUE(sent("getStudyWordsMess").empty()) << "no prefetch unless continuing";
    // front() on an empty list would be undefined, but gtest evaluates the streamed message only
    // when the expectation fails, and then the list has an entry.
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

// Two ways to a total of 0: an answer that says so, and a request that fails. Both must show "0%"
// without dividing by zero, and the failure also raises an alert.
TEST_F(StartScreensTest, NoWordsGiveAnEmptyRingAndAFailureZeroes)
{
    reply("getPractiseMess", practice(json::array(), 0, 0));
    auto screen = openStudyStart();
    EXPECT_EQ(tagText(StartStudyViewController::kPercentTag), "0%");
    EXPECT_EQ(screen->progressRing()->strokeEnd(), 0);
    EXPECT_EQ(labelText("myLevel"), "");

    // The first screen leaves before the answer is switched to a failure, so the second one starts
    // from a new object and its zeros are not left over from the first.
    navigation->popViewController(false);
    fail("getPractiseMess");
    auto failed = show(std::make_shared<StartStudyViewController>());
    ASSERT_TRUE(waitFor([&] { return driver().topAlert() != nullptr; }));
    EXPECT_EQ(alertMessage(), "获取词表学习进度失败");
    EXPECT_EQ(tagText(StartStudyViewController::kTotalTag), "总:0");
    EXPECT_EQ(tagText(StartStudyViewController::kPercentTag), "0%");
    EXPECT_EQ(driver().hud(), nullptr);
}

TEST_F(StartScreensTest, TheVoiceSwitchIsOnUntilStoredAndGoesWithTheRound)
{
    reply("getPractiseMess", practice(json::array({round(1, 2)})));
    auto screen = openStudyStart();
    EXPECT_TRUE(screen->yuyinSwitch().isOn()) << "absent reads on";
    ASSERT_TRUE(driver().setSwitch(screen->yuyinSwitch(), false));
    // Checking that the key exists shows that the false read next is a stored choice and not the
    // result of an absent key.
    EXPECT_TRUE(fnd::UserDefaults::standard()->contains("yuyinMode"));
    EXPECT_FALSE(fnd::UserDefaults::standard()->boolean("yuyinMode"));

    // A leftover word is planted so that the empty array after the tap proves that starting a
    // round clears the previous one's words.
    TwoMinutesInfo::sharedInstance()->wordsArray.push_back(std::make_shared<Word>());
    ASSERT_TRUE(driver().tap("开始学习"));
    driver().settle();
    EXPECT_TRUE(TwoMinutesInfo::sharedInstance()->wordsArray.empty());
    ASSERT_TRUE(waitForSent("getStudyWordsMess"));
    EXPECT_EQ(sent("getStudyWordsMess")[0].paras, json::array({"42", "三年级", "1"}));
    EXPECT_EQ(stack(), (std::vector<std::string>{"BeneathScreen", "StartStudyViewController", "StudyWordsController"}));
    // The switch was turned off above, and the pushed round must have received that choice.
    EXPECT_FALSE(dynamic_cast<StudyWordsController*>(navigation->topViewController())->isVoiceMode());

    // Going back makes the start screen appear again, which sends the second progress request.
    // Waiting for the progress display to go as well keeps the next tap from meeting it.
    navigation->popViewController(false);
    ASSERT_TRUE(waitFor([&] { return sent("getPractiseMess").size() == 2 && driver().hud() == nullptr; }))
        << "asked again on every appearance";
    ASSERT_TRUE(driver().tap("错词回顾"));
    driver().settle();
    EXPECT_EQ(stack().back(), "ErrorReviewViewController");
    EXPECT_EQ(dynamic_cast<ErrorReviewViewController*>(navigation->topViewController())->errorType(), 0);

    // Two pops, the error review and then the start screen itself, so that the next screen is a
    // new object and can know the choice only from the stored defaults.
    navigation->popViewController(false);
    navigation->popViewController(false);
    auto again = show(std::make_shared<StartStudyViewController>());
    EXPECT_FALSE(again->yuyinSwitch().isOn()) << "the stored choice";
}

// The flags are set before the screen is shown. The checks right after show() do not wait, so the
// completed flag and the old words must be reset by the time it returns, not when an answer
// arrives.
TEST_F(StartScreensTest, ContinuingToLearnPrefetchesTheFirstPage)
{
    reply("getPractiseMess", practice(json::array({round(1, 2)})));
    auto info = TwoMinutesInfo::sharedInstance();
    info->isContinueToLearn = true;
    info->setIsCompleted(true);
    info->wordsArray.push_back(std::make_shared<Word>());
    show(std::make_shared<StartStudyViewController>());
    EXPECT_FALSE(info->isCompleted());
    EXPECT_TRUE(info->wordsArray.empty());
    ASSERT_TRUE(waitForSent("getStudyWordsMess"));
    EXPECT_EQ(sent("getStudyWordsMess")[0].paras[2], "1");
}

// The target arrives as text, as a number or not at all, and is text on the label in each case. A
// failed request falls back to 300 without an alert, and the shown target is handed to the round.
TEST_F(StartScreensTest, TheGameStartPlaysAgainstTheTargetOr300)
{
    struct Case {
        bool fails;
        json score;
        const char* shown;
    };
    for (const Case& c : {Case{false, "260", "260"}, Case{false, 180, "180"}, Case{true, json(), "300"}}) {
        SCOPED_TRACE(c.shown);
        // Without this, index 0 of the sent requests would still be the one from the first pass.
        server().clearRequests();
        if (c.fails)
            fail("getTargetScore");
        else
            reply("getTargetScore", {{"score", c.score}});
        auto screen = show(std::make_shared<ChallengeViewController>());
        ASSERT_TRUE(waitFor([&] { return !screen->targetScore().empty(); }));
        driver().settle(); // a quick answer can come before the push has ended
        EXPECT_EQ(sent("getTargetScore")[0].paras, json::array({"42", "三年级"}));
        EXPECT_EQ(screen->targetScoreLabel().text(), c.shown);
        EXPECT_EQ(driver().topAlert(), nullptr);
        EXPECT_EQ(driver().hud(), nullptr);
        ASSERT_TRUE(driver().tap("开始游戏"));
        driver().settle();
        ASSERT_TRUE(waitForSent("getGameWordsMess"));
        EXPECT_EQ(sent("getGameWordsMess")[0].paras, json::array({"42", "三年级", "1", ""}));
        EXPECT_EQ(stack(), (std::vector<std::string>{"BeneathScreen", "ChallengeViewController", "StudyWordsController"}));
        EXPECT_EQ(dynamic_cast<StudyWordsController*>(navigation->topViewController())->targetScore(), c.shown);
        navigation->popViewController(false);  // the round leaves before the next case
        driver().settle();
    }
}

// Ids alternate between text for even and numbers for odd positions: friend 0 has "1000", friend 1
// has 1001. A picker that handled one form only would fail on the other half.
json friends(int count)
{
    json list = json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"userId", i % 2 ? json(1000 + i) : json(std::to_string(1000 + i))},
                        {"userName", "好友" + std::to_string(i)}});
    return list;
}

// Takes over the word list and the staged rounds of the start screen tests and adds a picker
// filled with generated friends.
class FriendPickerTest : public StartScreensTest {
protected:
    // Returns once the list has the expected size, so the buttons can be looked up afterwards.
    std::shared_ptr<ChallengeFriendViewController> openPicker(int count)
    {
        reply("getMyFrindsMess", friends(count));
        auto picker = show(std::make_shared<ChallengeFriendViewController>());
        EXPECT_TRUE(waitFor([&] { return picker->friendsArray().size() == static_cast<std::size_t>(count); }));
        return picker;
    }
    // The cast result is dereferenced unchecked, so the index must be below the count given to
    // openPicker and the picker must be on screen.
    ui::Button& friendButton(int i) { return *dynamic_cast<ui::Button*>(driver().findByName("friend" + std::to_string(i))); }
};

TEST_F(FriendPickerTest, TheGridFollowsTheDevice)
{
    struct Case {
        int count;
        double height;
        ui::Rect last;
    };
    // Three columns of 100 by 40, starting at x 10. Of nine friends the last, index 8, is in row
    // 2, column 2: x 10 + 200, y 80. Of eleven, index 10 is in row 3, column 1: x 110, y 120. The
    // height is 40 * (count / 3 + 1) with whole division, 160 for both, so nine friends, which
    // fill three rows, still get a fourth row's height.
    for (const Case& c : {Case{9, 160, {210, 80, 100, 40}}, Case{11, 160, {110, 120, 100, 40}}}) {
        SCOPED_TRACE(c.count);
        auto picker = openPicker(c.count);
        // The last request, as the second pass of the loop adds its own to the first.
        EXPECT_EQ(sent("getMyFrindsMess").back().paras, json::array({"42", "parlora"}));
        EXPECT_EQ(picker->myView().contentSize().height, c.height);
        EXPECT_EQ(friendButton(0).frame(), (ui::Rect{10, 0, 100, 40}));
        EXPECT_EQ(friendButton(c.count - 1).frame(), c.last);
        EXPECT_EQ(friendButton(1).title(ui::Normal), "好友1");
        for (int i : {0, 1, c.count - 1})
            EXPECT_EQ(friendButton(i).contentFrames().image, (ui::Rect{0, 0, 20, 40})) << "the box at its cell's left";
        EXPECT_EQ(picker->friendsArray()[1].userId, "1001") << "numbers as text";
    }
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}


TEST_F(FriendPickerTest, ThirteenFriendsOnATablet)
{
    // The device is chosen before the picker is built, since the grid's columns and cell sizes
    // depend on it.
    ui::Device::use(ui::Device::tablet768x1024());
    auto picker = openPicker(13);
    // Five columns on the tablet: 13 / 5 is 2 in whole division, plus one row makes 3, so 180
    // points. The columns take 5 * 130 = 650 of 768 points, which leaves 59 on each side, the x of
    // the first button. Index 12 is row 2, column 2.
    EXPECT_EQ(picker->myView().contentSize().height, 60 * (13 / 5 + 1));
    EXPECT_EQ(friendButton(0).frame(), (ui::Rect{59, 0, 130, 60}));
    EXPECT_EQ(friendButton(12).frame(), (ui::Rect{59 + 2 * 130, 120, 130, 60}));
    // Back to the phone, because the device is set globally and later tests expect the phone's
    // measures.
    ui::Device::use(ui::Device::phone320x568());
}

TEST_F(FriendPickerTest, ATabletSetsNamesAndSendButtonInItsSizesUnderTheGrid)
{
    ui::Device::use(ui::Device::tablet768x1024());
    auto picker = openPicker(13);
    EXPECT_EQ(friendButton(0).titleLabel().font().size, 20);
    // Every box at its cell's left, whatever the name's length, its name 10 points after it, and larger than
    // the phone's 20 points.
    for (int i = 0; i < 13; ++i) {
        ui::Button& button = friendButton(i);
        // Measured with the button's own font, so the expected right edge below follows the name's
        // real length. The title frame is one point wider than the text.
        const double name = ui::FontMetrics::shared().widthOf(button.title(ui::Normal), button.titleLabel().font());
        const ui::Button::ContentFrames frames = button.contentFrames();
        EXPECT_EQ(frames.image, (ui::Rect{0, 0, 30, 60}));
        EXPECT_NEAR(frames.title.minX(), 30 + 10, 0.01);
        EXPECT_NEAR(frames.title.maxX(), 30 + 10 + name + 1, 0.01);
        // Fatal, because the next lines dereference the picture.
        ASSERT_TRUE(friendButton(i).image(ui::Normal));
        EXPECT_EQ(*friendButton(i).image(ui::Normal), ui::Image::named("unchecked_ipad", {30, 30}));
        EXPECT_EQ(*friendButton(i).image(ui::Selected), ui::Image::named("checked_ipad", {30, 30}));
        EXPECT_EQ(ui::ImageCatalog::shared().sizeOf(ui::Image::named("checked_ipad")), (ui::Size{60, 60}))
            << "two pixels a point";
    }
    // The button's place is tied to the grid's content height, 180 points for 13 friends, and not
    // to a fixed y, so it has to move if the rows change.
    const ui::Rect send = picker->addChallenge().frame(), list = picker->myView().frame();
    EXPECT_GE(send.minY(), list.minY() + picker->myView().contentSize().height) << "under the grid's rows";
    EXPECT_LE(send.maxY(), 1024 - 64) << "above the screen's end, below the bar";
    EXPECT_LE(send.width(), 480) << "a sensible width, not the phone's stretched";
    EXPECT_NEAR(send.midX(), 768 / 2, 0.5);
    EXPECT_GE(picker->addChallenge().titleLabel().font().size, 22);
    ui::Device::use(ui::Device::phone320x568());
}

// One picker is used throughout, so the ticks made first are the ones sent at the end. The order
// runs from ticking, through a missing result id, to challenges that the server does not accept.
TEST_F(FriendPickerTest, TicksGoInTheirOrderAndTheSendButtonFollowsThem)
{
    auto picker = openPicker(4);
    EXPECT_FALSE(picker->addChallenge().isEnabled());
    ASSERT_TRUE(driver().tap(friendButton(2)));
    EXPECT_TRUE(picker->addChallenge().isEnabled());
    ASSERT_TRUE(driver().tap(friendButton(2)));
    EXPECT_FALSE(picker->addChallenge().isEnabled()) << "the only tick taken back";
    for (int i : {3, 0, 1}) ASSERT_TRUE(driver().tap(friendButton(i)));
    ASSERT_TRUE(driver().tap(friendButton(0)));
    // Ticked 3, 0, 1 and then 0 taken back, which leaves 3 before 1: the order of the taps, not
    // that of the grid.
    EXPECT_EQ(picker->selectedArray(), (std::vector<std::string>{"1003", "1001"}));
    EXPECT_TRUE(friendButton(3).isSelected());

    // An empty result id stops the challenge before a request is sent, and the user gets a hint,
    // not an alert.
    TwoMinutesInfo::sharedInstance()->msid = "";
    ASSERT_TRUE(driver().tap(picker->addChallenge()));
    driver().settle();
    EXPECT_TRUE(sent("getSaveChallengeResult").empty()) << "no stored result, no challenge";
    EXPECT_FALSE(driver().hints().empty());
    EXPECT_EQ(driver().hints().back(), ChallengeFriendViewController::kNoResultHint);

    TwoMinutesInfo::sharedInstance()->msid = "77";
    struct Case {
        bool fails;
        json status;
        const char* message;
    };
    // The two messages differ by the final "!": without it the request itself failed, with it the
    // server answered with a status other than success, whether as text or as a number.
    for (const Case& c : {Case{true, json(), "发起挑战失败"}, Case{false, "0", "发起挑战失败!"}, Case{false, 2, "发起挑战失败!"}}) {
        SCOPED_TRACE(c.message);
        if (c.fails)
            fail("getSaveChallengeResult");
        else
            reply("getSaveChallengeResult", {{"status", c.status}});
        // Earlier passes have left their requests in the record, so the count is compared with the
        // one before the tap. One more means that the tap sent exactly one.
        const std::size_t before = sent("getSaveChallengeResult").size();
        ASSERT_TRUE(driver().tap(picker->addChallenge()));
        ASSERT_TRUE(waitFor([&] { return driver().topAlert() != nullptr; }));
        EXPECT_EQ(alertMessage(), c.message);
        EXPECT_EQ(sent("getSaveChallengeResult").size(), before + 1);
        // Closed before the next pass, whose wait for an alert would otherwise be met by this one.
        driver().pressAlertButton(0);
        EXPECT_EQ(picker->selectedArray().size(), 2u) << "the ticks stay";
        EXPECT_TRUE(picker->addChallenge().isEnabled());
    }
    // The ticked ids go as one text joined by commas, in tick order, followed by the result id
    // "77" and the list name after the "42".
    EXPECT_EQ(sent("getSaveChallengeResult")[0].paras, json::array({"1003,1001", "42", "77", "三年级"}));
}

// Builds the real stack, hub, game start and picker, since the return has to remove two screens at
// once and stop at the hub. The first three replies and the empty word list are what these screens
// are given to load.
TEST_F(FriendPickerTest, ASentChallengeReturnsToTheHub)
{
    reply("getMyFrindsMess", friends(2));
    reply("getSaveChallengeResult", {{"status", "1"}});
    reply("getPersonWordMess", json::array({json::object()}));
    reply("getWordLists", json::array());
    TwoMinutesInfo::sharedInstance()->msid = "77";
    auto hub = show(std::make_shared<ShouYeViewController>());
    navigation->pushViewController(std::make_shared<ChallengeViewController>(), false);
    auto picker = std::make_shared<ChallengeFriendViewController>();
    navigation->pushViewController(picker, false);
    ASSERT_TRUE(waitFor([&] { return picker->friendsArray().size() == 2; }));
    ASSERT_TRUE(driver().tap(friendButton(1)));
    ASSERT_TRUE(driver().tap(picker->addChallenge()));
    ASSERT_TRUE(waitFor([&] { return alertMessage() == "发起挑战成功，即将跳转首页"; }));
    // The tag marks the success alert, and the return to the hub is checked after its button has
    // been pressed.
    EXPECT_EQ(driver().topAlert()->tag(), ChallengeFriendViewController::kSuccessAlertTag);
    driver().pressAlertButton(0);
    driver().settle();
    EXPECT_EQ(stack(), (std::vector<std::string>{"BeneathScreen", "ShouYeViewController"}));
}

// Shown directly and not through openPicker, which would stage a good answer over the failure.
// With no friends there is nothing to tick, so the send button stays disabled.
TEST_F(FriendPickerTest, AFailedFriendListLeavesThePickerEmpty)
{
    fail("getMyFrindsMess");
    auto picker = show(std::make_shared<ChallengeFriendViewController>());
    ASSERT_TRUE(waitFor([&] { return driver().topAlert() != nullptr; }));
    EXPECT_EQ(alertMessage(), "获取好友列表失败");
    EXPECT_TRUE(picker->friendsArray().empty());
    EXPECT_FALSE(picker->addChallenge().isEnabled());
    EXPECT_EQ(driver().hud(), nullptr);
}

}  // namespace start_screens_test
} // namespace vocabularytest
