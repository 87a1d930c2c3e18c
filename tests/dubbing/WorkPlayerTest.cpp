// The full-screen player on the virtual clock with the fake movie player: the HUD and the top bar until
// playback, the readiness check 10 s after appearing, and the finish reported to a presenter held weakly.
#include "DubbingScreenTest.h"

#include "dubbing/YCBestViewController.h"
#include "dubbing/YCVoiceModel.h"
#include "platform/ui/Device.h"

namespace dubbingtest {
namespace work_player_test {

// Drives the player from presentation to dismissal in virtual time and checks what it shows and
// what it reports. The fixture registers a fake movie, shows a presenter in a navigation
// controller and presents the player on it; advancing the clock then brings readiness, the end of
// the movie or the ten-second check. The presenter counts the finishes and dismisses the player
// only while it has not disappeared, so a finish that comes as the player leaves starts no second
// dismissal.
class Presenter : public ui::ViewController, public YCMPMoviePlayerControllerDelegate {
public:
    void moviePlayerControllerDidFinishPlay(YCBestViewController& player) override
    {
        ++finishes;
        if (!player.hasDisappear())
            navigationController()->dismissViewController(false);
    }
    int finishes = 0;
};

class WorkPlayerTest : public DubbingScreenTest {
protected:
    // The movie is registered before the player is presented, so its readiness and length are
    // known once playback is asked for. It is keyed by the escaped address because that is the
    // form the player hands to the movie player.
    std::shared_ptr<YCBestViewController> present(const std::string& url, media::FakeMovie movie)
    {
        media().setMovie(YCVoiceModel::escapedForUrl(url), movie);
        presenter = std::make_shared<Presenter>();
        navigation = driver().showInNavigation(presenter);
        auto player = std::make_shared<YCBestViewController>();
        player->setVideoUrl(url);
        player->setDelegate(std::static_pointer_cast<YCMPMoviePlayerControllerDelegate>(presenter));
        presenter->presentViewController(player, false);
        driver().settle();
        return player;
    }
    // The last subview is the front one, so the bar is in front exactly when it closes the list.
    bool headerInFront(YCBestViewController& player)
    {
        return player.view().subviews().back().get() == &player.headerView();
    }
    // Held here so that tests can read the count. The player's own hold is weak, and the
    // weak-presenter test has to reset this pointer as well as the navigation.
    std::shared_ptr<Presenter> presenter;
};

TEST_F(WorkPlayerTest, AMovieReadyInTimeHidesTheLoadingOnPlayingAndNoAlertFollows)
{
    auto player = present("http://h/v.webm", {2.0, 5.0, false});
    ASSERT_NE(driver().hud(), nullptr);
    EXPECT_EQ(driver().hud()->labelText(), "加载中...");
    EXPECT_TRUE(headerInFront(*player));
    EXPECT_EQ(player->movieView().player(), player->moviePlayer());
    // The movie is ready at 2.0 s, so 2.5 s is past the start of playback. The 8 s added below
    // make 10.5 s, beyond both the end of the movie (2.0 + 5.0 = 7.0) and the ten-second check.
    driver().advance(2.5);
    EXPECT_EQ(driver().hud(), nullptr);
    EXPECT_FALSE(headerInFront(*player)) << "the top bar goes behind the playing movie";
    EXPECT_FALSE(driver().findByName("doneButton")->isHidden());
    driver().advance(8);
    EXPECT_EQ(driver().topAlert(), nullptr);
    EXPECT_EQ(presenter->finishes, 1) << "the end of the movie";
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

// "完成" stands in the top right corner above the title bar's line on either device, in a larger button and
// type on a tablet.
TEST_F(WorkPlayerTest, DoneStandsInTheCornerAndComesLargerOnATablet)
{
    // Filled in loop order: index 0 is the phone, index 1 the tablet.
    std::vector<std::pair<ui::Rect, double>> looks;
    for (const ui::Device& device : {ui::Device::phone320x568(), ui::Device::tablet768x1024()}) {
        ui::Device::use(device);
        auto player = std::make_shared<YCBestViewController>();
        auto* done = dynamic_cast<ui::Button*>(player->view().viewNamed("doneButton"));
        ASSERT_NE(done, nullptr);
        const ui::Rect frame = done->frame(), bounds = player->view().bounds();
        EXPECT_LE(frame.maxX(), bounds.maxX());
        EXPECT_GT(frame.minX(), bounds.midX());
        EXPECT_GE(frame.minY(), 0);
        EXPECT_LE(frame.maxY(), player->headerView().frame().maxY());
        looks.push_back({frame, done->titleLabel().font().size});
    }
    // The chosen device outlasts the loop, so the phone is put back for what runs next.
    ui::Device::use(ui::Device::phone320x568());
    EXPECT_EQ(looks[0].first, (ui::Rect{250, 6, 60, 32}));
    EXPECT_EQ(looks[0].second, 18);
    EXPECT_GT(looks[1].first.size.width, looks[0].first.size.width);
    EXPECT_GT(looks[1].first.size.height, looks[0].first.size.height);
    EXPECT_GT(looks[1].second, looks[0].second);
}

TEST_F(WorkPlayerTest, AMovieNeverReadyGivesTheAlertAtTenSecondsAndItsButtonFinishes)
{
    auto player = present("http://h/v.webm", {std::nullopt, 5.0, false});
    // 9.9 s and then 10.1 s in all, one step on either side of the check.
    driver().advance(9.9);
    EXPECT_EQ(driver().topAlert(), nullptr);
    driver().advance(0.2);
    ASSERT_NE(driver().topAlert(), nullptr);
    EXPECT_EQ(driver().topAlert()->message(), "数据异常,加载失败");
    EXPECT_EQ(driver().hud(), nullptr);
    EXPECT_EQ(presenter->finishes, 0) << "stopping the player reports nothing before the button";
    ASSERT_TRUE(driver().pressAlertButton(0));
    driver().settle();
    EXPECT_EQ(presenter->finishes, 1);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

TEST_F(WorkPlayerTest, LeavingBeforeTenSecondsGivesNoAlert)
{
    auto player = present("http://h/v.webm", {std::nullopt, 5.0, false});
    driver().advance(3);
    ASSERT_TRUE(driver().tap(*driver().findByName("back")));
    driver().settle();
    EXPECT_EQ(presenter->finishes, 1);
    EXPECT_TRUE(player->hasDisappear());
    // 13 s in all, so the check's moment passes with the player already gone: no alert, and the
    // count stays at the one finish from the back button.
    driver().advance(10);
    EXPECT_EQ(driver().topAlert(), nullptr);
    EXPECT_EQ(presenter->finishes, 1);
}

TEST_F(WorkPlayerTest, ThePlayerHoldsItsPresenterWeakly)
{
    auto player = present("http://h/v.webm", {std::nullopt, 5.0, false});
    std::weak_ptr<Presenter> gone = presenter;
    // The presenter is held by the navigation, by the screen and by the fixture. All three let go
    // here while the local pointer keeps the player alive, so a strong delegate would show as an
    // unexpired pointer.
    navigation.reset();
    driver().showRoot(std::make_shared<BeneathScreen>());
    presenter.reset();
    EXPECT_TRUE(gone.expired()) << "the player kept alive does not keep its presenter";
    driver().advance(11);
    ASSERT_NE(driver().topAlert(), nullptr) << "the player still on screen checks";
    ASSERT_TRUE(driver().pressAlertButton(0));
    driver().settle();
    EXPECT_EQ(driver().topAlert(), nullptr) << "its finish reaches no presenter";
}

TEST_F(WorkPlayerTest, AnAddressWithBlanksAndChineseIsEscaped)
{
    auto player = present("http://h/videos/七 号.webm", {1.0, 5.0, false});
    // Written out rather than computed with the escaping function, which would only compare it
    // with itself. The blank becomes %20 and the two Chinese characters become three UTF-8 bytes
    // apiece, while the slashes and the colon stay.
    EXPECT_EQ(player->getNetworkUrl(), "http://h/videos/%E4%B8%83%20%E5%8F%B7.webm");
    EXPECT_EQ(player->moviePlayer()->url(), "http://h/videos/%E4%B8%83%20%E5%8F%B7.webm");
}

}  // namespace work_player_test
} // namespace dubbingtest
