// The movie player screen plays its movie in the kit's movie view and closes at the end or on "完成".
#include "MediaScreenTest.h"

#include "platform/ui/MoviePlayerViewController.h"

namespace kittest {
namespace movie_player_screen_test {

using State = media::MoviePlayer::PlaybackState;

// Counts how often a screen reports its finish. The handler captures the fixture, so a screen made
// here must not finish after the fixture is gone.
class MoviePlayerScreenTest : public MediaScreenTest {
protected:
    std::shared_ptr<ui::MoviePlayerViewController> makePlayer(const std::string& url)
    {
        auto player = std::make_shared<ui::MoviePlayerViewController>(url);
        player->setFinishHandler([this] { ++finished; });
        return player;
    }
    int finished = 0;
};

TEST_F(MoviePlayerScreenTest, PlaysInTheMovieViewAndClosesAtTheEnd)
{
    // Registered before the screen is made, because the screen already has a prepared player when
    // its constructor returns.
    media().setMovie("/videos/a.mp4", {0.5, 3.0, false});
    auto screen = makePlayer("/videos/a.mp4");
    ASSERT_TRUE(screen->player());
    EXPECT_EQ(screen->player()->playbackState(), State::Stopped) << "prepared, not started";
    present(screen);
    EXPECT_EQ(screen->movieView().player(), screen->player());
    EXPECT_EQ(screen->player()->playbackState(), State::Playing);
    EXPECT_TRUE(driver().findByText("完成"));
    // `present` has already spent 1 s, so this reaches 3 s with the screen still open; the next 2
    // s close it.
    driver().advance(2);
    EXPECT_TRUE(presenting());
    driver().advance(2);
    EXPECT_FALSE(presenting());
    EXPECT_EQ(finished, 1);
}

// The movie is long, so the close comes from the button and not from the end. The player stops at
// the tap, before the closing animation has run.
TEST_F(MoviePlayerScreenTest, DoneStopsThePlayerAndCloses)
{
    media().setMovie("/videos/a.mp4", {0.5, 30.0, false});
    auto screen = makePlayer("/videos/a.mp4");
    present(screen);
    ASSERT_TRUE(driver().tap(screen->doneButton()));
    EXPECT_EQ(screen->player()->playbackState(), State::Stopped);
    driver().advance(1);
    EXPECT_FALSE(presenting());
    EXPECT_EQ(finished, 1);
}

// A failed movie neither closes the screen nor calls the finish handler; the count stays 0 until
// "完成" is tapped.
TEST_F(MoviePlayerScreenTest, AMovieThatCannotPlaySaysSoAndWaitsForDone)
{
    media().setMovie("/videos/broken.mp4", {0.5, 3.0, true});
    auto screen = makePlayer("/videos/broken.mp4");
    present(screen);
    driver().advance(5);
    EXPECT_TRUE(presenting());
    EXPECT_TRUE(driver().findByText(ui::MoviePlayerViewController::kCannotPlay));
    EXPECT_EQ(finished, 0);
    ASSERT_TRUE(driver().tap("完成"));
    driver().advance(1);
    EXPECT_FALSE(presenting());
    EXPECT_EQ(finished, 1);
}

}  // namespace movie_player_screen_test
} // namespace kittest
