// The home screen: guest refusals, the requests of its life cycle, the red dots, the banner and the name line.

#include "HomeScreenTest.h"

#include "core/StoragePaths.h"
#include "dubbing/YCFilmVoiceViewController.h"
#include "exams/YCTestListViewController.h"
#include "listening/ListenExerciseController.h"
#include "listening/ListenViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "shell/MainBookListViewController.h"
#include "vocabulary/ShouYeViewController.h"

#include <QBuffer>
#include <QImage>

#include <fstream>

namespace hometest {
namespace main_view_controller_test {

using Swipe = ui::SwipeGestureRecognizer::Direction;

// A PNG of one colour and size, as bytes.
std::string pngBytes(int width, int height, Qt::GlobalColor colour = Qt::red)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // toStdString() copies by length, so the zero bytes inside a PNG survive.
    return bytes.toStdString();
}

class MainViewControllerTest : public HomeScreenTest {
protected:
    // Pushes a plain screen over the container and pops it again, so the home screen disappears and reappears.
    void leaveAndComeBack()
    {
        // Settling after the push as well as after the pop lets the disappearance finish before
        // the next appearance starts, so each call gives the home screen one full cycle.
        navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
        driver().settle();
        navigation->popViewController(false);
        driver().settle();
    }
    ui::ViewController* top() const { return navigation->topViewController(); }
    // Returns whether the tap landed. The second that follows lets a push or an alert finish, so
    // callers can look at top() or topAlert() straight away.
    bool tapFeature(int tag)
    {
        const bool tapped = driver().tap(home->featureButton(tag));
        driver().advance(1);
        return tapped;
    }
};

TEST_F(MainViewControllerTest, TheGuestHasNoMenuAndNoWordRequestsAndIsRefusedVocabularyListeningAndTests)
{
    signIn(true);
    showHome();
    EXPECT_TRUE(home->showMenueButton().isHidden());
    driver().swipe(home->view(), Swipe::Right);
    driver().advance(1);
    EXPECT_FALSE(container->isMenuVisible());

    leaveAndComeBack();
    // Absence is checked against a request the guest does send. Once getLastVersion has arrived, a
    // condition that is never true keeps the loop running for 0.3 s, time for an unwanted word
    // request to show up before the counts are read.
    ASSERT_TRUE(waitForSent("getLastVersion", 1));
    driver().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(sent("getPersonWordMess"), 0u);
    EXPECT_EQ(sent("getWordLists"), 0u);

    // The same three tags open their screens for a pupil in the next test. The alert is pressed
    // away in each round so that the next tap meets the home screen and the next alert is a new
    // one.
    for (int tag : {2, 5, 7}) {
        SCOPED_TRACE(tag);
        ASSERT_TRUE(tapFeature(tag));
        ASSERT_NE(driver().topAlert(), nullptr);
        EXPECT_EQ(driver().topAlert()->title(), "提示");
        EXPECT_EQ(driver().topAlert()->message(), "游客不能使用该功能");
        driver().pressAlertButton(0);
        driver().advance(1);
        EXPECT_EQ(top(), container.get());
    }
}

TEST_F(MainViewControllerTest, TheFeatureButtonsOpenTheirScreensWithTheirArguments)
{
    // The word hub asks for the word lists and alerts when they fail.
    server().setReply("getWordLists", {200, R"([{"info": []}])"});
    int resultsMade = 0;
    // Puts a plain screen, known by its title, in place of the results screen and counts the
    // calls; the count of 1 at the end shows that no other button in the table goes this way.
    ScreenMakers::setResults([&] {
        ++resultsMade;
        auto screen = std::make_shared<ui::ViewController>();
        screen->setTitle("results");
        return screen;
    });
    struct Case {
        int tag;
        bool guest;
        std::function<bool(ui::ViewController*)> opened;
    };
    const auto layoutIs = [](const char* name) {
        return [name](ui::ViewController* c) { return c->layoutName() == name; };
    };
    const std::vector<Case> cases = {
        {3, true, [](ui::ViewController* c) { return c->title() == "results"; }},
        {4, true, [](ui::ViewController* c) { return dynamic_cast<MainBookListViewController*>(c) != nullptr; }},
        {6, true, [&](ui::ViewController* c) {
             return dynamic_cast<YCFilmVoiceViewController*>(c) && layoutIs("YCFilmVoiceViewController")(c);
         }},
        {2, false, [](ui::ViewController* c) { return dynamic_cast<ShouYeViewController*>(c) != nullptr; }},
        {5, false, [](ui::ViewController* c) { return dynamic_cast<ListenExerciseController*>(c) != nullptr; }},
        {7, false, [&](ui::ViewController* c) {
             return dynamic_cast<YCTestListViewController*>(c) && layoutIs("YCTestListViewController")(c);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        signIn(c.guest);
        showHome();
        ASSERT_TRUE(tapFeature(c.tag));
        EXPECT_EQ(driver().topAlert(), nullptr);
        EXPECT_EQ(navigation->viewControllers().size(), 2u);
        EXPECT_TRUE(c.opened(top()));
        // The gallery and the test list draw title bars of their own instead.
        EXPECT_EQ(navigation->isNavigationBarHidden(), c.tag == 6 || c.tag == 7) << "the pushed screen has its bar";
        // Tags 2, 4 and 6 go back with animation, 3, 5 and 7 without, so the hidden bar and the
        // full frame are checked for both ways of returning.
        navigation->popViewController(c.tag % 2 == 0); // animated and at once
        driver().advance(1);
        EXPECT_TRUE(navigation->isNavigationBarHidden()) << "the home screen hides it again";
        EXPECT_EQ(container->view().frame(), navigation->view().bounds()) << "no band where the bar was";
    }
    EXPECT_EQ(resultsMade, 1);
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

// Walks through three states of feature button 1 on one home screen: no ready lesson gives an
// alert and opens nothing, a ready lesson goes to the exercise maker, and defReadOrLis at 1 goes
// to dictation instead.
TEST_F(MainViewControllerTest, ContinuingNeedsAReadyCurrentLessonAndThenOpensPracticeOrDictation)
{
    std::vector<std::pair<std::shared_ptr<Book>, std::shared_ptr<Lesson>>> made;
    ScreenMakers::setExercise([&](std::shared_ptr<Book> book, std::shared_ptr<Lesson> lesson) {
        made.emplace_back(book, lesson);
        return std::make_shared<ui::ViewController>();
    });
    signIn(true);
    showHome();
    ASSERT_TRUE(tapFeature(1));
    ASSERT_NE(driver().topAlert(), nullptr);
    EXPECT_EQ(driver().topAlert()->message(), "请先在书架中下载并选择一课");
    driver().pressAlertButton(0);
    driver().advance(1);
    EXPECT_EQ(top(), container.get());
    EXPECT_TRUE(made.empty());

    const auto [book, lesson] = setReadyCurrentLesson();
    ASSERT_TRUE(tapFeature(1));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].first, book);
    EXPECT_EQ(made[0].second, lesson);
    navigation->popViewController(false);
    driver().settle();

    DataSource::sharedDataSource()->appSetting()->defReadOrLis = 1;
    ASSERT_TRUE(tapFeature(1));
    auto* dictation = dynamic_cast<ListenViewController*>(top());
    ASSERT_NE(dictation, nullptr);
    EXPECT_EQ(dictation->book(), book);
    EXPECT_EQ(dictation->lesson(), lesson);
    EXPECT_EQ(made.size(), 1u);
}

TEST_F(MainViewControllerTest, APupilAsksForWordProgressAtEveryAppearanceAndForWordListsOnlyWithoutWords)
{
    showHome();
    ASSERT_TRUE(waitForSent("getPersonWordMess", 1));
    ASSERT_TRUE(waitForSent("getWordLists", 1));
    EXPECT_FALSE(home->showMenueButton().isHidden());

    // A null entry is enough here, because what matters is that the array is no longer empty. This
    // appearance asks for progress but not for lists.
    TwoMinutesInfo::sharedInstance()->wordsArray.push_back(nullptr);
    leaveAndComeBack();
    ASSERT_TRUE(waitForSent("getPersonWordMess", 2));
    TwoMinutesInfo::sharedInstance()->wordsArray.clear();
    leaveAndComeBack();
    ASSERT_TRUE(waitForSent("getPersonWordMess", 3));
    ASSERT_TRUE(waitForSent("getWordLists", 2));
    // Three appearances give three progress requests but two list requests, from the first and the
    // third. The extra 0.3 s gives a surplus list request time to arrive, which would make the
    // count 3.
    driver().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(sent("getWordLists"), 2u);
    const auto requests = server().requests();
    for (const auto& r : requests) {
        if (r.action == "getPersonWordMess") {
            EXPECT_EQ(r.paras.dump(), R"(["42","parlora"])");
        }
    }
}

TEST_F(MainViewControllerTest, TheMenuButtonAndARightSwipeAnnounceThenOpenTheMenu)
{
    showHome();
    int announced = 0;
    // Starts as true, so the false expected below can only come from the observer having run while
    // the menu was closed: the announcement comes before the opening.
    bool openWhenAnnounced = true;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver("SideViewOpenMenuNotification", nullptr,
                                                                      [&](const fnd::Notification&) {
                                                                          ++announced;
                                                                          openWhenAnnounced = container->isMenuVisible();
                                                                      });
    ASSERT_TRUE(driver().tap(home->showMenueButton()));
    driver().advance(1);
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(openWhenAnnounced);
    EXPECT_TRUE(container->isMenuVisible());
    container->hideMenu(false);
    driver().settle();
    ASSERT_TRUE(driver().swipe(home->view(), Swipe::Right));
    driver().advance(1);
    EXPECT_EQ(announced, 2);
    EXPECT_TRUE(container->isMenuVisible());
    // The lambda refers to local variables, so it must be gone before the test returns.
    fnd::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(MainViewControllerTest, TheDotsFollowTheHubsCountsAndTheNotebookReplyAndAMissingCountHidesThem)
{
    showHome();
    struct Case {
        nlohmann::json info;
        bool shown;
    };
    // Counts come as numbers or as text, and a 0 in either form hides the dot. The null row stands
    // for a notification without its key: it posts an empty object.
    const std::vector<Case> cases = {{1, true}, {0, false}, {"1", true}, {"0", false}, {nullptr, false}};
    auto& center = fnd::NotificationCenter::defaultCenter();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.info.dump());
        for (bool homework : {false, true}) {
            const char* key = homework ? "honmworkCound" : "number";
            center.post(homework ? "mainHonmworkShowRed" : "mainViewShowRedIcom", nullptr,
                        c.info.is_null() ? nlohmann::json::object() : nlohmann::json{{key, c.info}});
            driver().settle();
            EXPECT_EQ(!(homework ? home->homeworkRedIcon() : home->redIcon()).isHidden(), c.shown);
        }
    }

    // The expected states alternate from row to row, so the dot left by one reply cannot satisfy
    // the wait for the next; each later row has to see its own change.
    const std::vector<std::pair<std::string, bool>> replies = {
        {R"([{"notepadNum": "2"}])", true}, {R"([{"notepadNum": 0}])", false}, {R"([{"notepadNum": 1}])", true},
        {R"([{"notepadNum": "0"}])", false}, {R"([{"notepadNum": 3}])", true}, {R"([{}])", false}};
    // The first appearance's request must have reached the server before the replies change, or its
    // reply could land after a later one.
    ASSERT_TRUE(waitForSent("getPersonWordMess", 1));
    std::size_t appearances = sent("getPersonWordMess");
    for (const auto& [body, shown] : replies) {
        SCOPED_TRACE(body);
        server().setReply("getPersonWordMess", {200, body});
        leaveAndComeBack();
        ASSERT_TRUE(waitForSent("getPersonWordMess", ++appearances));
        // The copy shown = shown is needed because C++17 does not let a lambda capture a
        // structured binding directly. The server counts a request before the home screen has
        // handled the reply, hence a wait for the dot rather than a direct check.
        ASSERT_TRUE(driver().runUntil([&, shown = shown] { return home->twoMinuteRedIcon().isHidden() != shown; }));
    }
}

TEST_F(MainViewControllerTest, TheBannerTurnsEveryFiveSecondsBackAndForthAndADragRestartsItsTimer)
{
    showHome();
    driver().advance(2); // samples between the turns, each of which takes 1.5 s
    EXPECT_TRUE(home->isBannerTurning());
    std::vector<int> pages = {home->currentAdIndex()};
    // Samples fall at 2, 7, 12, 17, 22 and 27 s, the later five half a second after the turns that
    // begin at 5, 10, 15, 20 and 25 s have ended. The direction flips at pages 2 and 0, which
    // gives 0, 1, 2, 1, 0, 1.
    for (int turn = 0; turn < 5; ++turn) {
        driver().advance(5);
        pages.push_back(home->currentAdIndex());
    }
    EXPECT_EQ(pages, (std::vector<int>{0, 1, 2, 1, 0, 1}));

    // At page 1, 3 s after the last turn began: a short drag that settles back stops and restarts the timer.
    driver().advance(1);
    ui::ScrollView& banner = home->scrollView();
    const ui::Point middle = banner.bounds().center();
    // Twenty points is too short to change the page, so the banner settles back on page 1 and the
    // effect left to see is on the timer.
    ASSERT_TRUE(driver().drag(banner, middle, {middle.x - 20, middle.y}));
    driver().advance(0.5);
    EXPECT_EQ(home->currentAdIndex(), 1);
    EXPECT_TRUE(home->isBannerTurning());
    driver().advance(3); // the old timer would have turned by now
    EXPECT_EQ(home->currentAdIndex(), 1);
    // About 6.5 s after the drag the restarted timer has had its turn, and the banner goes on
    // upwards from page 1 to 2.
    driver().advance(3);
    EXPECT_EQ(home->currentAdIndex(), 2);

    leaveAndComeBack();
    EXPECT_TRUE(home->isBannerTurning());
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    driver().settle();
    EXPECT_FALSE(home->isBannerTurning());
    driver().advance(20);
    EXPECT_EQ(home->currentAdIndex(), 2);
    navigation->popViewController(false);
    driver().settle();
    // 4.9 s stays just short of the first turn; 2 s more make 6.9, beyond its end at 5 + 1.5 = 6.5
    // s. The period therefore starts afresh when the home screen reappears.
    driver().advance(4.9);
    EXPECT_EQ(home->currentAdIndex(), 2);
    driver().advance(2);
    EXPECT_EQ(home->currentAdIndex(), 1) << "from page 2 the banner turns back";
}

TEST_F(MainViewControllerTest, DownloadedBannerPicturesReplaceTheResourceOnesAndFailedOnesShowTheStoredOnes)
{
    // Stored pictures are 11, 12 and 13 wide by 7 high, and the one served for page 2 is 31 by 9,
    // so the size alone tells where a shown picture came from.
    for (int page = 1; page <= 3; ++page) {
        const auto path = EVGetPathWithType(EVPathTypeAnimationImage, std::int64_t{page});
        ASSERT_TRUE(path);
        std::filesystem::create_directories(std::filesystem::path(*path).parent_path());
        std::ofstream(*path, std::ios::binary) << pngBytes(10 + page, 7, Qt::blue);
    }
    // Held until the resource pictures were seen: page 2 arrives, pages 1 and 3 are missing on the server.
    server().setFile("/animation1/images/1.png", {404, "", false, true});
    server().setFile("/animation2/images/2.png", {200, "", false, true, false,
                                                  std::make_shared<const std::string>(pngBytes(31, 9))});
    server().setFile("/animation3/images/3.png", {404, "", false, true});
    showHome();
    const auto bannerPaths = [&] {
        std::vector<std::string> paths;
        for (const auto& r : server().requests())
            if (r.path.find("/animation") == 0) paths.push_back(r.path);
        std::sort(paths.begin(), paths.end());
        return paths;
    };
    // With the replies still held back, three requests show that the downloads have started, so
    // what is on the pages now is the picture from the resources.
    ASSERT_TRUE(driver().runUntil([&] { return bannerPaths().size() == 3; }));
    for (int page = 0; page < 3; ++page)
        EXPECT_EQ(home->adView(page).image()->name, "ad" + std::to_string(page + 1)) << "the resource picture first";
    server().releaseStalls();

    const std::vector<ui::Size> expected = {{11, 7}, {31, 9}, {13, 7}};
    ASSERT_TRUE(driver().runUntil([&] {
        for (int page = 0; page < 3; ++page) {
            const auto& image = home->adView(page).image();
            if (!image || image->size != expected[page]) return false;
        }
        return true;
    }));
    EXPECT_EQ(bannerPaths(), (std::vector<std::string>{"/animation1/images/1.png", "/animation2/images/2.png",
                                               "/animation3/images/3.png"}));
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

TEST_F(MainViewControllerTest, TheNameLineNamesThePupilAndSchoolWithItsTabsOrSaysUnbound)
{
    showHome();
    driver().advance(0.1);
    EXPECT_EQ(home->layoutName(), "MainViewController_2_5") << "a 640 by 1136 pixel phone";
    EXPECT_EQ(home->stuInfoLabel().text(), "姓名:pupil7 \t \t学校:Parlora");
    // The name line is expected to change with the next appearance, so the home screen is left and
    // entered again. An empty user name counts as unbound, and the school is then left out too.
    DataSource::sharedDataSource()->appInfo()->userName.clear();
    leaveAndComeBack();
    EXPECT_EQ(home->stuInfoLabel().text(), "姓名:(未绑定)");
}

}  // namespace main_view_controller_test
} // namespace hometest
