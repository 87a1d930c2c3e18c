/*
 * Plays fake movies on a virtual clock and compares the order of delegate events. A movie is set
 * up by URL with the delay until it is ready, its length and whether it fails; play() is asked for
 * at once but takes effect when the movie becomes ready.
 */
#include "platform/foundation/VirtualMainLoop.h"
#include "support/media/FakeMediaDevices.h"

#include <gtest/gtest.h>

namespace media {
namespace fake_movie_player_test {

struct MovieLog : MoviePlayerDelegate {
    std::vector<std::string> events;
    void moviePlayerPlaybackStateDidChange(MoviePlayer& p) override
    {
        // Logged as a number: in the events below 1 is playing, 2 paused and 0 stopped.
        events.push_back("state " + std::to_string(int(p.playbackState())));
    }
    void moviePlayerReadyForDisplayDidChange(MoviePlayer&) override { events.push_back("ready"); }
    void moviePlayerDidFinish(MoviePlayer&, const std::string& error) override
    {
        events.push_back(error.empty() ? "finished" : "failed");
    }
};

class FakeMoviePlayerTest : public ::testing::Test {
protected:
    std::shared_ptr<MoviePlayer> start(const std::string& url)
    {
        auto player = devices.makeMoviePlayer(url);
        // Set before preparing so that no event can be missed.
        player->setDelegate(log);
        player->prepareToPlay();
        player->play();
        return player;
    }
    void advance(double seconds) { main.loop->advance(fnd::seconds(seconds)); }

    fnd::test::VirtualMainLoop main;
    FakeMediaDevices devices;
    std::shared_ptr<MovieLog> log = std::make_shared<MovieLog>();
};

TEST_F(FakeMoviePlayerTest, BecomesReadyPlaysAndFinishes)
{
    devices.setMovie("http://x/work.mp4", {2.0, 5.0, false});
    auto player = start("http://x/work.mp4");
    advance(1.9);
    EXPECT_FALSE(player->isReadyForDisplay());
    EXPECT_EQ(player->playbackState(), MoviePlayer::PlaybackState::Stopped);
    advance(0.1);
    EXPECT_TRUE(player->isReadyForDisplay());
    EXPECT_TRUE(player->loadState() & MoviePlayer::LoadPlayable);
    EXPECT_EQ(log->events, (std::vector<std::string>{"ready", "state 1"}));
    advance(2.0);
    player->pause();
    // The position counts from the moment of readiness at 2 s, not from the call to play().
    EXPECT_NEAR(player->currentTime(), 2.0, 1e-6);
    advance(10);
    player->play();
    // The 10 s pause does not count, so 3 of the 5 s remain.
    advance(3.0);
    EXPECT_EQ(log->events, (std::vector<std::string>{"ready", "state 1", "state 2", "state 1", "state 0", "finished"}));
}

TEST_F(FakeMoviePlayerTest, NeverReadyOrFailingMovies)
{
    // Without a ready time the movie stays loading however long the clock runs.
    devices.setMovie("stalled", {std::nullopt, 5.0, false});
    devices.setMovie("broken", {1.0, 5.0, true});
    auto stalled = start("stalled");
    auto broken = start("broken");
    advance(30);
    EXPECT_FALSE(stalled->isReadyForDisplay());
    EXPECT_EQ(log->events, std::vector<std::string>{"failed"});
    stalled->stop();  // leaving while loading still finishes
    EXPECT_EQ(log->events.size(), 1u);
    // The finish caused by stop() is queued; the loop has to turn before the delegate hears of it.
    advance(0);
    EXPECT_EQ(log->events.back(), "finished");
}

}  // namespace fake_movie_player_test
} // namespace media
