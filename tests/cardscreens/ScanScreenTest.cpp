// The camera screen and the result screen on the fake school server and the virtual clock.
#include "cardscreens/CardScanScreenTest.h"
#include "cardscreens/NoCardPictures.h"

#include "cardscan/screens/AnswerCell.h"
#include "cardscan/screens/CardScanHint.h"
#include "cardscan/screens/CardKeyStore.h"
#include "cardscan/screens/ScanResultController.h"
#include "cardscan/screens/scanViewController.h"
#include "core/PictureTitleBar.h"
#include "core/Result.h"
#include "core/request/CardAnswerInfo.h"
#include "platform/foundation/Base64.h"
#include "platform/media/MediaDevices.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/CameraPreviewView.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/MemoryWarning.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "practice/OtherHomeworkCells.h"
#include "support/TableDriver.h"

namespace cardscantest {
namespace scan_screen_test {

// Tests set the pictures with camera() and then call openScan(), which fills hub, navigation and
// scan. The helpers below look at the top of that navigation stack, so they work only once those
// members are set. Two tests open the screen by hand, because the wait for a stored key in
// openScan() does not suit them.
class ScanScreenTest : public CardScanScreenTest {
protected:
    // The hub, then the camera screen for homework 71 with its key fetched.
    void openScan()
    {
        hub = std::make_shared<ResultViewController>();
        navigation = driver().showInNavigation(hub);
        scan = std::make_shared<scanViewController>();
        scan->setScanOtherHome(homework());
        navigation->pushViewController(scan, false);
        // The key arrives through a request, so the helper waits until it is stored. A failed
        // ASSERT here leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(waitFor([] { return CardKeyStore::load().has_value(); }));
    }
    ScanResultController* resultScreen() const
    {
        // Null while any other screen is on top, so the same call tells whether the result is
        // showing and gives access to it. Dereference it only after snapUntilResult() has returned
        // true.
        return dynamic_cast<ScanResultController*>(navigation->topViewController());
    }
    // Snapshots every 3 s until the result screen shows (at most `snapshots`).
    bool snapUntilResult(int snapshots = 3)
    {
        // Stops at the first snapshot that leads to the result, so later pictures in the list are
        // not used up.
        for (int i = 0; i < snapshots && !resultScreen(); ++i) driver().advance(scanViewController::kSnapshotInterval);
        // One more second, less than a snapshot interval, lets the change of screens finish.
        driver().advance(1);
        return resultScreen() != nullptr;
    }
    std::vector<std::string> rowTexts(const std::string& label)
    {
        std::vector<std::string> texts;
        auto& table = resultScreen()->scanTableView();
        // Asks for three rows at most and for none past the end of a shorter table.
        for (int row = 0; row < std::min(3, table.numberOfRows(0)); ++row) {
            auto cell = std::dynamic_pointer_cast<AnswerCell>(resultScreen()->cellForRow(table, {0, row}));
            // "yes" and "no" choose their own label; any other word, such as "stand", reads the
            // standard answer. Each text is the question title, a colon and the label, as in "第 1
            // 题:C".
            texts.push_back(cell->problemNum().text() + ":" +
                            (label == "yes" ? cell->YesLabel().text()
                                            : label == "no" ? cell->NoLabel().text() : cell->standLabel().text()));
        }
        return texts;
    }

    static const std::vector<std::shared_ptr<Result>>& kept()
    {
        auto data = DataSource::sharedDataSource();
        // Hands out the current user's list itself and not a copy, so each call sees what the
        // screens have stored since the last one. With nothing stored it is empty.
        return data->userResults[data->userKey()];
    }

    std::shared_ptr<ResultViewController> hub;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<scanViewController> scan;
};

TEST_F(ScanScreenTest, BlankFramesThenThePupilsCardAreScoredSentAndLeadBackToOneHubOnItsWebsiteTab)
{
    // The first snapshot gets the blank picture and the second gets the card, so one run covers
    // both a failed reading and a good one.
    camera({blankPicture("blank.png"), cardPicture("card.png", "0000001001", "CA")});
    openScan();
    driver().advance(scanViewController::kSnapshotInterval);
    EXPECT_EQ(count("55识别失败！"), 1);
    EXPECT_EQ(resultScreen(), nullptr);
    ASSERT_TRUE(snapUntilResult());
    // The reader returns an answer for all 100 places on the card, however few questions the
    // homework has; the table shows just those of the key.
    EXPECT_EQ(scan->ansArray().size(), 100u);
    EXPECT_EQ(driver().findByName("identityLabel")->describe().find(" 0000001001") != std::string::npos, true);
    // Before submission this column shows what was read from the card, right or wrong. After
    // scoring, the same column keeps the right answers only, as checked further down.
    EXPECT_EQ(rowTexts("yes"), (std::vector<std::string>{"第 1 题:C", "第 2 题:A", "第 3 题:"}));
    EXPECT_TRUE(alerts().empty());

    ASSERT_TRUE(driver().tap(resultScreen()->submitAnswerButton()));
    ASSERT_EQ(alerts(), (std::vector<std::string>{"提示/答卷提交后，不可更改。请确认！"}));
    // Button 1 confirms. Until then nothing has been sent, since the answers cannot be changed
    // afterwards.
    ASSERT_TRUE(driver().pressAlertButton(1));
    ASSERT_TRUE(waitFor([&] { return !alerts().empty(); }));
    EXPECT_EQ(alerts(), (std::vector<std::string>{"成功/恭喜上传成绩成功！"}));

    ASSERT_EQ(site->cards().size(), 1u);
    const nlohmann::json card = site->cards()[0];
    // The key is C, B, D and the card says C, A and nothing. Only the first answer matches, so the
    // scores are 2, 0 and 0 and the total is 2. An unanswered question is still sent, with an
    // empty answer.
    EXPECT_EQ(card["answers"], nlohmann::json::parse(R"([
        {"groupId": "g1", "groupType": "1", "titleId": "t1", "answer": "C", "score": "2"},
        {"groupId": "g1", "groupType": "1", "titleId": "t2", "answer": "A", "score": "0"},
        {"groupId": "g2", "groupType": "2", "titleId": "t3", "answer": "", "score": "0"}])"));
    EXPECT_EQ(resultScreen()->scanScoreLabel().text(), "2分");
    EXPECT_EQ(rowTexts("stand"), (std::vector<std::string>{"第 1 题:C", "第 2 题:B", "第 3 题:D"}));
    EXPECT_EQ(rowTexts("yes"), (std::vector<std::string>{"第 1 题:C", "第 2 题:", "第 3 题:"}));
    EXPECT_EQ(rowTexts("no"), (std::vector<std::string>{"第 1 题:", "第 2 题:A", "第 3 题:未答"}))
        << "a blank answer shows among the wrong ones";
    // One submission leaves one stored record, already marked as uploaded because the server
    // accepted it.
    ASSERT_EQ(kept().size(), 1u);
    EXPECT_TRUE(kept()[0]->isResultUpload);
    EXPECT_EQ(kept()[0]->resultType, Result::CardWorkType1);
    EXPECT_EQ(kept()[0]->homeworkId, 71);

    // The success alert has to be closed before the button under it can be tapped.
    ASSERT_TRUE(driver().pressAlertButton(0));
    ASSERT_TRUE(driver().tap("完成"));
    driver().advance(1);
    std::size_t hubs = 0;
    // Looks through the whole stack and not just its top: a hub pushed over the old one would look
    // right on screen but leave two behind.
    for (const auto& screen : navigation->viewControllers()) hubs += ScreenMakers::isResults(*screen) ? 1 : 0;
    EXPECT_EQ(hubs, 1u);
    auto* shown = dynamic_cast<ResultViewController*>(navigation->topViewController());
    ASSERT_NE(shown, nullptr);
    // The hub on top is a new object, so the one opened at the start has been replaced.
    EXPECT_NE(shown, hub.get());
    EXPECT_EQ(shown->showType(), ResultViewController::WebsiteHomework);
    EXPECT_EQ(shown->segmentControl().selectedSegmentIndex(), 0);
    EXPECT_FALSE(scan->isVisible());
    EXPECT_FALSE(media::MediaDevices::current()->camera()->isRunning());
    // The homework's row offers the card no more: its button is grey.
    ASSERT_TRUE(waitFor([&] { return driver().find<OtherHomeworkCells>() != nullptr; }));
    auto* row = driver().find<OtherHomeworkCells>();
    EXPECT_FALSE(row->uploadAnswerButton().isEnabled());
}

// A snapshot that is not read tells the pupil why under the camera picture, at the first snapshot
// (3 s); a sharp card then reads as usual.
TEST_F(ScanScreenTest, ARefusedSnapshotShowsItsHintAndASharpCardIsThenRead)
{
    // The three pictures meet the three snapshots in this order. The last argument of the second
    // one makes it too soft to read.
    camera({blankPicture("blank.png"), cardPicture("soft.png", "0000001001", "CA", 720, 1280, 6),
            cardPicture("card.png", "0000001001", "CA")});
    openScan();
    EXPECT_TRUE(scan->hintLabel().isHidden());
    driver().advance(scanViewController::kSnapshotInterval);
    EXPECT_FALSE(scan->hintLabel().isHidden());
    EXPECT_EQ(scan->hintLabel().text(), "请将答题卡放入框内并保持平稳");
    driver().advance(scanViewController::kSnapshotInterval);
    EXPECT_EQ(scan->hintLabel().text(), "画面模糊，请保持手机稳定");
    EXPECT_EQ(resultScreen(), nullptr);
    ASSERT_TRUE(snapUntilResult());
    EXPECT_EQ(scan->ansArray().size(), 100u);
    // Going back from the result brings up the same camera screen, which starts scanning again.
    // One second is shorter than the snapshot interval, so no new reading can set a hint before
    // the check.
    navigation->popViewController(false);
    driver().advance(1);
    EXPECT_TRUE(scan->hintLabel().isHidden()) << "a fresh start shows no old hint";
}

// A sharp picture without a card (a lined sheet on a desk, a plot on white paper) asks for the card
// rather than blaming the light or a shaking hand; blur is named for a card in view.
TEST_F(ScanScreenTest, APictureWithoutACardAsksForTheCardAndBlurIsNamedForACardInView)
{
    camera({write("desk.png", linedSheetOnDesk()), write("plot.png", plotOnWhitePaper()),
            cardPicture("soft.png", "0000001001", "CA", 720, 1280, 6)});
    openScan();
    // The expected hints stand in the order of the pictures above, one for each snapshot.
    for (const char* expected : {CardScanHint::kPlaceCard, CardScanHint::kPlaceCard, CardScanHint::kBlurred}) {
        driver().advance(scanViewController::kSnapshotInterval);
        EXPECT_EQ(scan->hintLabel().text(), expected);
    }
    EXPECT_EQ(resultScreen(), nullptr);
}

TEST_F(ScanScreenTest, OnATabletTheHintAndTheResultStandInACentredColumnInTheTabletsType)
{
    ui::Device::use(ui::Device::tablet768x1024());
    // The device and the window have to change before openScan(), so that the screens are built
    // and laid out for the tablet's size.
    driver().window().setFrame(ui::Device::current().screenBounds());
    camera({blankPicture("blank.png"), cardPicture("card.png", "0000001001", "CA")});
    openScan();
    driver().advance(scanViewController::kSnapshotInterval);
    // Converting to nullptr gives window coordinates, where the middle of a 768 point wide tablet
    // is 384.
    const ui::Rect hint = scan->hintLabel().convertRectTo(scan->hintLabel().bounds(), nullptr);
    EXPECT_NEAR(hint.midX(), 384, 0.5);
    EXPECT_GE(scan->hintLabel().font().size, 20) << "a phone-sized hint on a tablet";
    ASSERT_TRUE(snapUntilResult());
    auto& table = resultScreen()->scanTableView();
    const ui::Rect column = table.convertRectTo(table.bounds(), nullptr);
    EXPECT_NEAR(column.midX(), 384, 0.5) << "the rows are centred";
    EXPECT_LE(column.width(), 640) << "and not stretched over the tablet's width";
    EXPECT_GE(column.width(), 480);
    auto cell = std::dynamic_pointer_cast<AnswerCell>(resultScreen()->cellForRow(table, {0, 0}));
    ASSERT_TRUE(cell);
    for (const ui::Label* label : {&cell->problemNum(), &cell->standLabel(), &cell->YesLabel()}) {
        EXPECT_GE(label->font().size, 20);
        EXPECT_LE(label->font().size, 26) << "nor blown up with the screen's width";
    }
    // At the smallest type allowed above, 20 points, a row has to be at least 28 points high.
    EXPECT_GE(AnswerCell::rowHeight(), 1.4 * cell->problemNum().font().size) << "rows as tall as their type";
}

// The screen's own title bar over the camera picture, as high as the device asks and with its pictures; a tablet
// shows the whole card in the picture area below the bar (a phone's picture fills its small view); its back
// button leads to the hub, which has the navigation bar again.
TEST_F(ScanScreenTest, TheTitleBarIsTheScreensOwnOnEachDeviceAndATabletShowsTheWholeCard)
{
    struct Case {
        ui::Device device;
        double bar;
        const char* picture;
        const char* back;
    };
    // Each pass builds a new hub and camera screen for its device, so nothing laid out for the
    // phone reaches the tablet.
    for (const Case& c : {Case{ui::Device::phone320x568(), 46, "Title.png", "fanhui.png"},
                          Case{ui::Device::tablet768x1024(), 56, "Title_iPad.png", "Back_iPad.png"}}) {
        const std::string device = c.device.pixelSizeName();
        ui::Device::use(c.device);
        driver().window().setFrame(ui::Device::current().screenBounds());
        camera({cardPicture("card.png", "0000001001", "CA")});
        openScan();
        // Gives the preview time to receive a picture but ends well before the first snapshot at 3
        // s, so the card in view does not bring up the result screen.
        driver().advance(0.5);
        EXPECT_TRUE(navigation->isNavigationBarHidden()) << device;
        PictureTitleBar& bar = scan->titleBar();
        EXPECT_EQ(bar.convertRectTo(bar.bounds(), nullptr), (ui::Rect{0, 0, c.device.screenSize().width, c.bar})) << device;
        EXPECT_DOUBLE_EQ(scanViewController::titleBarHeight(), c.bar) << device;
        EXPECT_EQ(bar.image()->name, c.picture) << device;
        EXPECT_EQ(bar.backButton().image(ui::Normal)->name, c.back) << device;
        EXPECT_EQ(bar.titleLabel().text(), homework()->title) << device;

        ui::CameraPreviewView& preview = scan->preview();
        const ui::Rect area = preview.convertRectTo(preview.bounds(), nullptr);
        EXPECT_GE(area.minY(), c.bar) << device << ": the picture starts below the bar";
        EXPECT_LE(area.maxY(), c.device.screenSize().height) << device;
        const ui::CameraPreviewView::Frame frame = preview.currentFrame();
        ASSERT_FALSE(frame.isEmpty()) << device;
        // The place of the whole picture in the preview's coordinates. It can reach beyond the
        // preview's bounds, and that is how the two cases below are told apart.
        const ui::Rect picture = preview.pictureRect(frame.width, frame.height);
        const ui::Rect bounds = preview.bounds();
        // On the tablet all four edges of the picture lie inside the view and the heights are
        // equal, so nothing is cut off. The 0.01 absorbs rounding.
        if (c.device.isTablet()) {
            EXPECT_GE(picture.minY(), bounds.minY() - 0.01) << "the card's top marks are on screen";
            EXPECT_LE(picture.maxY(), bounds.maxY() + 0.01) << "the card's foot is on screen";
            EXPECT_GE(picture.minX(), bounds.minX() - 0.01);
            EXPECT_LE(picture.maxX(), bounds.maxX() + 0.01);
            EXPECT_NEAR(picture.height(), bounds.height(), 0.01) << "as large as fits";
        } else {
            // On the phone the comparison turns round: the picture's top lies at or above the
            // view's top and its bottom at or below the view's, so the picture may be cropped but
            // leaves no empty strip.
            EXPECT_LE(picture.minY(), bounds.minY() + 0.01) << "a phone's picture fills its view";
            EXPECT_GE(picture.maxY(), bounds.maxY() - 0.01);
        }

        ASSERT_TRUE(driver().tap(bar.backButton())) << device;
        driver().advance(1);
        EXPECT_EQ(navigation->topViewController(), hub.get()) << device;
        EXPECT_FALSE(navigation->isNavigationBarHidden()) << device << ": the hub has its bar again";
    }
}

TEST_F(ScanScreenTest, AKeyWithoutGroupsPopsTheScreenWithItsAlert)
{
    // The key is well formed and has its names but no group of questions, so there is nothing to
    // score a card against.
    serveKey("<exam><examBookName>b</examBookName><examName>n</examName></exam>");
    camera({blankPicture("blank.png")});
    // Opened by hand because openScan() waits for a stored key, and this key is never stored.
    hub = std::make_shared<ResultViewController>();
    navigation = driver().showInNavigation(hub);
    scan = std::make_shared<scanViewController>();
    scan->setScanOtherHome(homework());
    navigation->pushViewController(scan, false);
    ASSERT_TRUE(waitFor([&] { return !alerts().empty(); }));
    EXPECT_EQ(alerts(), (std::vector<std::string>{"提示/当前试卷不支持答题卡扫描！"}));
    driver().advance(1);
    EXPECT_EQ(navigation->topViewController(), hub.get());
    EXPECT_FALSE(CardKeyStore::load().has_value());
}

TEST_F(ScanScreenTest, AnotherPupilsCardGivesTheMismatchAlertWithSubmitDisabled)
{
    // The card holds ten digits and the pupil's number is 1001. The leading zeros do not count, as
    // 0000001001 is accepted in the other tests, so it is the 2002 that differs.
    camera({cardPicture("other.png", "0000002002", "CBD")});
    openScan();
    ASSERT_TRUE(snapUntilResult());
    EXPECT_EQ(alerts(), (std::vector<std::string>{
                            "提示/你的准考证号是：1001，与答题卡上已填涂的不匹配，请重新扫描答题卡。"}));
    // The result is still shown, but it cannot be sent under the wrong pupil's number.
    EXPECT_FALSE(resultScreen()->submitAnswerButton().isEnabled());
    EXPECT_EQ(resultScreen()->submitAnswerButton().currentBackgroundImage()->name, "submit_answer_gray.png");
    ASSERT_TRUE(driver().pressAlertButton(0));
    ASSERT_TRUE(driver().tap("重新扫描"));
    driver().advance(1);
    // Scanning again returns to the same camera screen, and its camera has to be running again.
    EXPECT_EQ(navigation->topViewController(), scan.get());
    EXPECT_TRUE(media::MediaDevices::current()->camera()->isRunning());
}

TEST_F(ScanScreenTest, AMemoryWarningPopsWithOneAlertHoweverOftenItComes)
{
    camera({blankPicture("blank.png")});
    openScan();
    // All three warnings come before the clock moves, so the second and third arrive while the
    // screen is still on its way out.
    for (int i = 0; i < 3; ++i) ui::MemoryWarning::simulate();
    EXPECT_EQ(alerts(), (std::vector<std::string>{"提示/扫描失败，请重新扫描。"}));
    driver().advance(1);
    EXPECT_EQ(navigation->topViewController(), hub.get());
    // With the screen gone, a further warning must not add an alert.
    ui::MemoryWarning::simulate();
    EXPECT_EQ(alerts().size(), 1u);
    // Gone: no reading runs any more.
    const auto readings = count("55识别失败！") + count("11识别失败！");
    // Ten seconds cover three snapshot intervals, so a timer left running would raise the count.
    driver().advance(10);
    EXPECT_EQ(count("55识别失败！") + count("11识别失败！"), readings);
    EXPECT_FALSE(media::MediaDevices::current()->camera()->isRunning());
}

TEST_F(ScanScreenTest, TheFailureLadderKeepsScanningEveryThreeSeconds)
{
    // Each picture stays for 3.5 s: the snapshot at 3 s sees the small one and the snapshot at 6 s
    // sees the blank one. The two fail with different messages, which tells the readings apart.
    camera({blankPicture("small.png", 300, 500), blankPicture("blank.png")}, 3.5);
    openScan();
    driver().advance(scanViewController::kSnapshotInterval);
    EXPECT_EQ(count("11识别失败！"), 1);
    EXPECT_EQ(count("55识别失败！"), 0);
    // Stops just short of the second snapshot to show that a failed reading is not repeated at
    // once; the last 0.1 s then sets it off.
    driver().advance(scanViewController::kSnapshotInterval - 0.1);
    EXPECT_EQ(count("55识别失败！"), 0);
    driver().advance(0.1);
    EXPECT_EQ(count("55识别失败！"), 1);
    EXPECT_EQ(count("11识别失败！"), 1);
}

TEST_F(ScanScreenTest, TheScanLineSweepsTwoHundredPointsAndBack)
{
    camera({blankPicture("blank.png")});
    openScan();
    const double top = scan->scanLine().center().y;
    driver().advance(scanViewController::kLineInterval * 50);
    EXPECT_NEAR(scan->scanLine().center().y, top + 100, 4);
    driver().advance(scanViewController::kLineInterval * 50);
    EXPECT_NEAR(scan->scanLine().center().y, top + 200, 4);
    // A hundred intervals down and a hundred back make one full sweep, which ends where it began.
    driver().advance(scanViewController::kLineInterval * 100);
    EXPECT_NEAR(scan->scanLine().center().y, top, 4);
}

TEST_F(ScanScreenTest, TheScreenTurnsTheSharedCamerasQrReadingOff)
{
    media::MediaDevices::current()->camera()->setReadsQrCodes(true);
    camera({cardPicture("card.png", "0000001001", "C")});
    // Set again because camera() has set up the fake in between; whichever camera the screen
    // finds, its QR reading is on beforehand.
    media::MediaDevices::current()->camera()->setReadsQrCodes(true);
    openScan();
    EXPECT_FALSE(media::MediaDevices::current()->camera()->readsQrCodes());
    EXPECT_TRUE(snapUntilResult());
}

TEST_F(ScanScreenTest, AFailedSubmissionRetriedLeavesOneStoredResultMarkedUploaded)
{
    // The request itself succeeds with 200; it is the status of 1 in the body that makes the
    // submission a failure.
    server().setReply("submitCardAnswer", {200, R"({"status":1})"});
    camera({cardPicture("card.png", "0000001001", "CBD")});
    openScan();
    ASSERT_TRUE(snapUntilResult());
    ASSERT_TRUE(driver().tap(resultScreen()->submitAnswerButton()));
    ASSERT_TRUE(driver().pressAlertButton(1));
    // Only the start of the text is compared, as more may follow it in the failure alert.
    ASSERT_TRUE(waitFor([&] { return alerts().size() == 1 && alerts()[0].starts_with("提示/提交失败，请重试。"); }));
    ASSERT_EQ(kept().size(), 1u);
    // The result is stored even though sending failed, and the flag shows that it still has to be
    // uploaded.
    EXPECT_FALSE(kept()[0]->isResultUpload);
    server().setReply("submitCardAnswer", {200, R"({"status":0})"});
    // Button 1 of the failure alert sends again directly, without another confirmation.
    ASSERT_TRUE(driver().pressAlertButton(1));
    // Waits for the text and not just for an alert, because the failure alert was also one.
    ASSERT_TRUE(waitFor([&] { return !alerts().empty() && alerts()[0] == "成功/恭喜上传成绩成功！"; }));
    // The retry updates the record stored by the first attempt; a second record would count the
    // homework twice.
    ASSERT_EQ(kept().size(), 1u);
    EXPECT_TRUE(kept()[0]->isResultUpload);
    // All three answers match the key C, B, D. The first is worth 2, so the other two bring the
    // remaining 8.
    EXPECT_EQ(kept()[0]->totalScore, 10);
    EXPECT_EQ(resultScreen()->datas().size(), 3u);
}

TEST_F(ScanScreenTest, WithoutAKeyOfTheScannedHomeworkNothingIsScoredOrSent)
{
    server().setReply("getCardExam", {500, "down"});
    CardAnswerInfo otherKey;
    // One group with one question makes this a usable key, so only its homework can be the reason
    // for not using it.
    otherKey.groupInfos.emplace_back();
    otherKey.groupInfos[0].titleInfos.emplace_back();
    auto other = homework();
    other->otherId = "99";
    CardKeyStore::save(*other, otherKey);
    camera({cardPicture("card.png", "0000001001", "C")});
    // Opened by hand because the other homework's key would satisfy the wait in openScan() at
    // once. This test has to wait for the failed request's message.
    hub = std::make_shared<ResultViewController>();
    navigation = driver().showInNavigation(hub);
    scan = std::make_shared<scanViewController>();
    scan->setScanOtherHome(homework());
    navigation->pushViewController(scan, false);
    ASSERT_TRUE(waitFor([&] { return count("请求超时！") == 1; }));
    // Reading a card needs no key; the key is first missed when the answers are to be scored.
    ASSERT_TRUE(snapUntilResult());
    ASSERT_TRUE(driver().tap(resultScreen()->submitAnswerButton()));
    ASSERT_TRUE(driver().pressAlertButton(1));
    EXPECT_EQ(alerts(), (std::vector<std::string>{"提示/未获取到本次作业的答案，请返回重新扫描。"}));
    // The submission stops before anything is stored or sent, so no result scored with another
    // homework's key is left behind.
    EXPECT_TRUE(kept().empty());
    EXPECT_TRUE(sent("submitCardAnswer").empty());
    // Back on the camera, the key is asked for again.
    ASSERT_TRUE(driver().pressAlertButton(0));
    ASSERT_TRUE(driver().tap("重新扫描"));
    // The first request was made when the screen opened, the second on the return to it.
    ASSERT_TRUE(waitFor([&] { return sent("getCardExam").size() == 2; }));
}

}  // namespace scan_screen_test
} // namespace cardscantest
