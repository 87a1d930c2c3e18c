// The listening-material player: the list, play, seek, back five seconds, restart, the restore on return, the
// end with its self-report and upload, interruption, a missing file; the pop menu and the alert box.
#include "ListeningScreenTest.h"

#include "core/Result.h"
#include "listening/ListenExerciseController.h"
#include "listening/ListenMaterials.h"
#include "listening/MHAlertView.h"
#include "listening/MHPopMenu.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/MediaDevices.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Slider.h"
#include "support/TableDriver.h"

namespace listeningtest {
namespace listen_exercise_controller_test {

// Fixture with three materials: two from the exam book in the registry, 12 s and 7.5 s long, and a
// third whose book id 99 matches no book there. show() must come first, then a tapped row makes a
// material current, and only then may a test use player().
class PlayerScreenTest : public ListeningScreenTest {
protected:
    PlayerScreenTest()
    {
        DataSource::sharedDataSource()->userExamBooks = {makeBook(kBookId, "三年级泛听")};
        addMaterial(kBookId, 1, "Lily's day", 12.0);
        addMaterial(kBookId, 2, "Tom's cat", 7.5);
        addMaterial(99, 3, "From a link", 7.5);
    }
    // Builds a new screen and stack each time; the audio tool is shared and outlives them.
    void show()
    {
        screen = std::make_shared<ListenExerciseController>();
        navigation = driver().showInNavigation(screen);
    }
    bool tapRow(int row) { return testsupport::TableDriver(driver()).selectRow(screen->tableView(), {0, row}); }
    // Asked afresh at each use, because the shared audio tool owns the current player. With no
    // current material the pointer may be null, so a row has to be playing first.
    std::shared_ptr<media::AudioPlayer> player() { return AVAudioTool::sharedAudio().currentAudioPlayer(); }
    // Setting the value does not stand for a finger by itself; the ValueChanged event is what runs
    // the screen's handler.
    void release(double value)
    {
        screen->slider().setValue(value);
        screen->slider().sendActions(ui::ValueChanged);
    }
    std::size_t submits()
    {
        std::size_t count = 0;
        // The comparison adds 1 for a submission and 0 for any other request.
        for (const auto& request : server().requests()) count += request.action == "submitAnswer";
        return count;
    }

    std::shared_ptr<ListenExerciseController> screen;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(PlayerScreenTest, TappingARowPlaysItAndTheProgressMovesEverySecond)
{
    show();
    ASSERT_EQ(screen->tableView().numberOfRows(0), 3);
    EXPECT_TRUE(screen->emptyInfoView().isHidden());
    // The controls stay off until a row has been chosen.
    EXPECT_FALSE(screen->playOrPauseBtn().isEnabled()) << "no material yet";
    ASSERT_TRUE(tapRow(0));
    EXPECT_TRUE(screen->playOrPauseBtn().isSelected());
    EXPECT_EQ(screen->lessonLabel().text(), "Lily's day");
    EXPECT_EQ(screen->bookLabel().text(), "三年级泛听");
    EXPECT_EQ(screen->totalTimeLabel().text(), "00:12");
    driver().advance(3.0);
    EXPECT_EQ(screen->startLabel().text(), "00:03");
    // Three of twelve seconds put the slider at 0.25.
    EXPECT_NEAR(screen->slider().value(), 3.0 / 12, 0.01);
    // Minutes are not carried into hours: 6005 s is 100 minutes and 5 seconds.
    EXPECT_EQ(ListenMaterials::timeText(6005), "100:05");
}

TEST_F(PlayerScreenTest, ReleasingTheSliderAtItsEndSeeksShortOfTheEnd)
{
    show();
    ASSERT_TRUE(tapRow(0));
    release(1.0);
    // Released at 1.0, the seek goes to 0.995 of the length, 11.94 s, so the material does not end
    // at once and bring up the self-report.
    EXPECT_NEAR(player()->currentTime(), 0.995 * 12, 1e-6);
    // The label reads the full 12 s although the player stands at 11.94; cutting the player's time
    // to whole seconds would give 00:11.
    EXPECT_EQ(screen->startLabel().text(), "00:12");
    // A slider that is not continuous reports its value at release, so dragging it causes no run
    // of seeks.
    EXPECT_FALSE(screen->slider().continuous);
}

TEST_F(PlayerScreenTest, BackFiveSecondsStopsAtTheStart)
{
    struct Case {
        double from, to;
    };
    // 7.9 goes back to 2.9. 3.2 would give -1.8 and is held at 0.
    for (const Case& c : {Case{7.9, 2.9}, Case{3.2, 0}}) {
        show();
        ASSERT_TRUE(tapRow(0));
        player()->setCurrentTime(c.from);
        screen->backFiveSeconds();
        EXPECT_NEAR(player()->currentTime(), c.to, 1e-6) << c.from;
    }
}

TEST_F(PlayerScreenTest, RestartTwiceLeavesOneTimerAndPlaysFromTheStart)
{
    show();
    ASSERT_TRUE(tapRow(0));
    driver().advance(4);
    // Called twice in a row from 4 s in: the second call finds a timer and a player already
    // restarted, and must leave the same state as the first.
    screen->resetPlaying();
    screen->resetPlaying();
    EXPECT_TRUE(screen->hasProgressTimer());
    EXPECT_NEAR(player()->currentTime(), 0, 1e-6);
    EXPECT_TRUE(player()->isPlaying());
    driver().advance(1.0);
    EXPECT_EQ(screen->startLabel().text(), "00:01");
}

TEST_F(PlayerScreenTest, LeavingPausesAndReturningRestoresPositionLengthAndSlider)
{
    show();
    ASSERT_TRUE(tapRow(0));
    driver().advance(5);
    const double slider = screen->slider().value();
    // Any pushed screen will do; what matters is that the player's screen disappears.
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    // Time spent away must not move the position, so 00:05 is expected below and not 00:08.
    driver().advance(3);
    EXPECT_FALSE(player()->isPlaying());
    EXPECT_FALSE(screen->hasProgressTimer());
    navigation->popViewController(false);
    driver().advance(0.1);
    EXPECT_EQ(screen->startLabel().text(), "00:05");
    EXPECT_EQ(screen->totalTimeLabel().text(), "00:12");
    EXPECT_NEAR(screen->slider().value(), slider, 1e-6);
    screen->startOrPauseClick();
    // Had play resumed by itself on return, the 0.1 s above would put the position at 5.1, outside
    // the tolerance.
    EXPECT_NEAR(player()->currentTime(), 5, 0.05) << "play continues where it stood";
}

TEST_F(PlayerScreenTest, TheEndAsksForASelfReportAndYesIsStoredThenSent)
{
    // The reply is set before play because the answer to the self-report starts the upload.
    server().setReply("submitAnswer", {200, "{'status':1}"});
    show();
    ASSERT_TRUE(tapRow(0));
    // Half a second more than the 12 s length, so the end has been handled.
    driver().advance(12.5);
    EXPECT_EQ(screen->startLabel().text(), "00:00");
    EXPECT_EQ(screen->totalTimeLabel().text(), "00:12");
    ASSERT_NE(screen->submitAlert(), nullptr);
    // A plain reference into a box the screen holds, so everything wanted from it is read before
    // the tap that closes it.
    MHAlertView& alert = *screen->submitAlert();
    EXPECT_EQ(alert.titleLabel().text(), "播放完毕");
    EXPECT_EQ(alert.message().text(), "Lily's day\n三年级泛听");
    ASSERT_NE(alert.playoverView(), nullptr);
    ASSERT_TRUE(driver().tap(alert.confirmBtn()));
    const auto& results = DataSource::sharedDataSource()->userResults[DataSource::sharedDataSource()->userKey()];
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.front()->resultType, Result::ListeningReport);
    // Yes is stored as "A"; the next test gets "B" for the other button.
    EXPECT_EQ(results.front()->examAnswer, "A");
    EXPECT_EQ(results.front()->bookName, "三年级泛听");
    ASSERT_NE(screen->hud(), nullptr);
    EXPECT_EQ(screen->hud()->labelText(), "结果上传中...");
    // The HUD may be absent at some moment while waiting, hence the null check before its text is
    // read.
    ASSERT_TRUE(waitFor([&] { return screen->hud() && screen->hud()->labelText() == "上传成功"; }));
    EXPECT_EQ(submits(), 1u);
    // The record is marked in place, so the entry stored before the upload shows the outcome.
    EXPECT_TRUE(results.front()->isResultUpload);
}

TEST_F(PlayerScreenTest, AFailedUploadOffersARetryWithoutAHud)
{
    // HTTP 200 is not enough: the status in the body decides, and 2 counts as a failure.
    server().setReply("submitAnswer", {200, "{'status':2}"});
    show();
    ASSERT_TRUE(tapRow(0));
    driver().advance(12.5);
    // The cancel button is an answer as well: it stores "B" and sends it.
    ASSERT_TRUE(driver().tap(screen->submitAlert()->cancelBtn()));
    EXPECT_EQ(screen->result()->examAnswer, "B");
    ASSERT_TRUE(waitFor([&] { return screen->failAlert() != nullptr; }));
    EXPECT_EQ(screen->failAlert()->otherMessage().text(), "当前网络不畅，提交失败...");
    ASSERT_TRUE(driver().tap(screen->failAlert()->confirmBtn()));
    // The first attempt and the retry make two requests; the record is not asked for again.
    ASSERT_TRUE(waitFor([&] { return submits() == 2; }));
    EXPECT_EQ(screen->hud(), nullptr);
    ASSERT_TRUE(waitFor([&] { return screen->failAlert() != nullptr; })) << "it fails again and asks again";
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    EXPECT_EQ(screen->failAlert(), nullptr) << "closed when the screen leaves";
}

TEST_F(PlayerScreenTest, AMaterialWithoutABookEndsWithoutASelfReport)
{
    show();
    ASSERT_TRUE(tapRow(2));
    // Without a book to name, the label falls back to the material's own name.
    EXPECT_EQ(screen->bookLabel().text(), "From a link");
    // 8 s is past the 7.5 s length, so the missing box is not merely late.
    driver().advance(8);
    EXPECT_EQ(screen->submitAlert(), nullptr);
    // The half second of 7.5 is dropped.
    EXPECT_EQ(screen->totalTimeLabel().text(), "00:07");
}

TEST_F(PlayerScreenTest, AnInterruptionPauses)
{
    show();
    ASSERT_TRUE(tapRow(1));
    driver().advance(1);
    // Raised at the audio session, as the system would do it, so the whole way from there to the
    // screen's buttons is covered.
    media::MediaDevices::current()->audioSession().hardwareBeginInterruption();
    driver().advance(0.1);
    EXPECT_FALSE(screen->playOrPauseBtn().isSelected());
    EXPECT_FALSE(player()->isPlaying());
    EXPECT_FALSE(screen->hasProgressTimer());
    EXPECT_FALSE(screen->backFiveSecondsBtn().isEnabled());
}

TEST_F(PlayerScreenTest, ARemovedFileLeavesTheControlsStoppedWithAHint)
{
    fs::remove(mp3Of(kBookId, 2));
    media().refuseOpening(mp3Of(kBookId, 2));
    show();
    ASSERT_TRUE(tapRow(1));
    EXPECT_FALSE(screen->playOrPauseBtn().isSelected());
    EXPECT_FALSE(screen->hasProgressTimer());
    EXPECT_FALSE(screen->slider().isEnabled());
    EXPECT_EQ(screen->hintLabel().text(), "音频文件不存在，请重新下载");
}

TEST_F(PlayerScreenTest, StuckMaterialsComeFirstAndUnstickSortsByDownloadDate)
{
    auto& list = DataSource::sharedDataSource()->ExamLessonsArray;
    // The dates fall with the index: lessons 1, 2 and 3 get 100, 99 and 98, which makes lesson 3
    // the oldest.
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->loadedDate = fnd::Date{100.0 - static_cast<double>(i)};
    list[2]->isStick = true;
    ListenMaterials::putInListOrder(list);
    EXPECT_EQ(list[0]->lessonId, 3);
    EXPECT_EQ(list[1]->lessonId, 2) << "then the oldest download";
    list[0]->isStick = false;
    ListenMaterials::putInListOrder(list);
    // Lesson 3 stays first without its mark, now because 98 is the oldest date; 99 and 100 follow.
    EXPECT_EQ(list[0]->lessonId, 3);
    EXPECT_EQ(list[2]->lessonId, 1);
}

TEST_F(PlayerScreenTest, AnEmptyListShowsItsTexts)
{
    // Emptied before the screen is shown, so the texts come from its first loading.
    DataSource::sharedDataSource()->ExamLessonsArray.clear();
    show();
    EXPECT_TRUE(screen->tableView().isHidden());
    EXPECT_FALSE(screen->emptyInfoView().isHidden());
    EXPECT_EQ(screen->contentLabel().text(), "泛听资料列表为空");
}

// ---- menu and alert box

class Chosen : public MHPopMenuDelegate, public MHAlertViewDelegate {
public:
    // The menu callbacks count from 1 while row() counts from 0, so tapping row(2) records 3.
    void popMenuDidClickMenu1(MHPopMenu&) override { rows.push_back(1); }
    void popMenuDidClickMenu2(MHPopMenu&) override { rows.push_back(2); }
    void popMenuDidClickMenu3(MHPopMenu&) override { rows.push_back(3); }
    // Alert indexes go into the same vector unchanged; the confirm button gives 1.
    void alertViewDidClickButtonAtIndex(MHAlertView&, int index) override { rows.push_back(index); }
    std::vector<int> rows;
};

TEST_F(PlayerScreenTest, MenuRowsCloseAMomentLaterAndTheBackgroundClosesSilently)
{
    show();
    auto chosen = std::make_shared<Chosen>();
    auto open = [&] {
        auto menu = std::make_shared<MHPopMenu>("添加资料", "整理", "扫一扫");
        menu->setDelegate(chosen);
        screen->view().addSubview(menu);
        // Lays the rows out at once, so the taps that follow find them at their places.
        menu->layoutSubviews();
        return menu;
    };
    auto menu = open();
    ASSERT_TRUE(driver().tap(menu->row(2)));
    // Neither the callback nor the removal happens at the tap; both wait for the close delay.
    EXPECT_TRUE(chosen->rows.empty());
    EXPECT_NE(menu->superview(), nullptr);
    driver().advance(MHPopMenu::kCloseDelay + 0.01);
    EXPECT_EQ(chosen->rows, std::vector<int>{3});
    EXPECT_EQ(menu->superview(), nullptr);

    menu = open();
    // A point beside the rows closes the menu without any delay. That it reported nothing shows in
    // the last check, where the vector still holds the single 3.
    ASSERT_TRUE(driver().tapAt({20, 400}));
    EXPECT_EQ(menu->superview(), nullptr);

    DataSource::sharedDataSource()->ExamLessonsArray.clear();
    menu = open();
    EXPECT_EQ(menu->row(1).textColor(), ui::Color::gray());
    ASSERT_TRUE(driver().tap(menu->row(1)));
    driver().advance(0.2);
    EXPECT_NE(menu->superview(), nullptr) << "an empty list leaves 整理 inert";
    EXPECT_EQ(chosen->rows, std::vector<int>{3});
}

TEST_F(PlayerScreenTest, AlertBoxLaysOutItsButtons)
{
    // On a screen 320 wide the box is 260 wide, so the confirm button of a pair starts at 260 - 15
    // - 100 = 145.
    const double W = ui::Device::current().screenSize().width - 60;
    auto two = MHAlertView::make({{NSAlertViewTitleName, "提示"}, {NSAlertViewcancelName, "返回"}, {NSAlertViewconfirmName, "重试"}}, {});
    EXPECT_DOUBLE_EQ(two->containerView().frame().size.width, W);
    EXPECT_DOUBLE_EQ(two->cancelBtn().frame().origin.x, 15);
    EXPECT_DOUBLE_EQ(two->confirmBtn().frame().origin.x, W - 15 - 100);
    EXPECT_EQ(two->playoverView(), nullptr);
    auto chosen = std::make_shared<Chosen>();
    auto one = MHAlertView::make({{NSAlertViewMessage, "m"}, {NSAlertViewconfirmName, "OK"}}, chosen);
    EXPECT_TRUE(one->cancelBtn().isHidden());
    // A lone button takes 0.8 of the box and is centred: 208 of 260, from 26 to 234.
    EXPECT_DOUBLE_EQ(one->confirmBtn().frame().size.width, 0.8 * W);
    EXPECT_DOUBLE_EQ(one->confirmBtn().frame().midX(), W / 2);
    one->show();
    ASSERT_TRUE(driver().tap(one->confirmBtn()));
    // The confirm button keeps index 1 even when it is the only one, so a delegate need not know
    // how many were shown.
    EXPECT_EQ(chosen->rows, std::vector<int>{1});
    EXPECT_EQ(one->superview(), nullptr);
    // Buttons appear only for the names that are given; a title alone leaves both hidden.
    auto none = MHAlertView::make({{NSAlertViewTitleName, "t"}}, {});
    EXPECT_TRUE(none->cancelBtn().isHidden());
    EXPECT_TRUE(none->confirmBtn().isHidden());
}

}  // namespace listen_exercise_controller_test
} // namespace listeningtest
