/*
 * Runs the fake audio player on a virtual clock and checks when it finishes, fails or stays
 * silent. The fixture writes small sound files, opens them through the fake devices and gives the
 * players it opens the same log as delegate. Time passes through advance(), so callbacks fall at
 * exact moments and a test can look just before and just after one.
 */
#include "MediaTestSupport.h"
#include "platform/foundation/VirtualMainLoop.h"
#include "platform/media/Mp3Encoder.h"
#include "platform/media/WavFile.h"
#include "support/media/FakeMediaDevices.h"

#include <fstream>
#include <gtest/gtest.h>

namespace media {
namespace fake_audio_player_test {

struct PlayerLog : AudioPlayerDelegate {
    std::vector<std::string> events;
    std::function<void(AudioPlayer&)> onFinish;
    void audioPlayerDidFinishPlaying(AudioPlayer& p, bool ok) override
    {
        events.push_back(ok ? "finished" : "finished badly");
        if (onFinish)
            onFinish(p);
    }
    void audioPlayerDecodeErrorDidOccur(AudioPlayer&, const std::string&) override { events.push_back("decode error"); }
    void audioPlayerBeginInterruption(AudioPlayer&) override { events.push_back("interrupted"); }
    void audioPlayerEndInterruption(AudioPlayer&) override { events.push_back("interruption ended"); }
};

class FakeAudioPlayerTest : public ::testing::Test {
protected:
    FakeAudioPlayerTest()
    {
        WavFile::write(dir / "two.wav", test::tone(8000, 1, 2.0));
        std::ofstream(dir / "word.m4a") << "not decoded by the fake";
        // A real MP3, since its duration is read from the data and not taken from the default.
        std::ofstream(dir / "word.mp3", std::ios::binary) << Mp3Encoder().encode(test::tone(8000, 1, 1.5));
        std::ofstream(dir / "broken.mp3") << "no frames in here";
    }
    std::shared_ptr<AudioPlayer> open(const std::string& name)
    {
        auto player = devices.makeAudioPlayer((dir / name).string());
        if (player)
            player->setDelegate(log);
        return player;
    }
    void advance(double seconds) { main.loop->advance(fnd::seconds(seconds)); }

    // Declared before the devices so the loop is installed when they are built and is dropped
    // after them.
    fnd::test::VirtualMainLoop main;
    test::TempFolder dir;
    FakeMediaDevices devices;
    std::shared_ptr<PlayerLog> log = std::make_shared<PlayerLog>();
};

TEST_F(FakeAudioPlayerTest, WavPlaysForItsHeaderDurationOnTheClock)
{
    auto player = open("two.wav");
    ASSERT_TRUE(player);
    EXPECT_DOUBLE_EQ(player->duration(), 2.0);
    ASSERT_TRUE(player->play());
    advance(1.5);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->currentTime(), 1.5, 1e-6);
    EXPECT_TRUE(log->events.empty());
    advance(0.5);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(log->events, std::vector<std::string>{"finished"});
}

TEST_F(FakeAudioPlayerTest, PauseSeekAndStopMoveTheEnd)
{
    auto player = open("two.wav");
    player->play();
    advance(0.5);
    player->pause();
    // Time spent paused does not count towards the position.
    advance(10);
    EXPECT_TRUE(log->events.empty());
    EXPECT_NEAR(player->currentTime(), 0.5, 1e-6);
    player->setCurrentTime(1.8);
    player->play();
    // From 1.8 there are 0.2 s left: 0.19 is too early and 0.21 is past the end.
    advance(0.19);
    EXPECT_TRUE(log->events.empty());
    advance(0.02);
    EXPECT_EQ(log->events.size(), 1u);

    // Playing after the end starts again from 0, as the position of 1.0 below shows.
    player->play();
    advance(1.0);
    player->stop();
    EXPECT_NEAR(player->currentTime(), 1.0, 1e-6);  // stop keeps the position
    advance(5);
    EXPECT_EQ(log->events.size(), 1u);
    // Seeking past the end is held to the duration.
    player->setCurrentTime(99);
    EXPECT_DOUBLE_EQ(player->currentTime(), 2.0);
}

TEST_F(FakeAudioPlayerTest, LoopsAndSilentVolumeStillFinish)
{
    auto player = open("two.wav");
    player->setNumberOfLoops(2);
    player->setVolume(-3.0f);
    EXPECT_EQ(player->volume(), 0.0f);
    player->play();
    // Two loops mean three rounds, 6 s in all; at 5.9 s the third round stands at 5.9 - 4 = 1.9.
    advance(5.9);
    EXPECT_TRUE(log->events.empty());
    EXPECT_NEAR(player->currentTime(), 1.9, 1e-6);
    advance(0.1);
    EXPECT_EQ(log->events, std::vector<std::string>{"finished"});

    // A count of -1 repeats without end: 60 s are 30 rounds with no further event.
    player->setNumberOfLoops(-1);
    player->play();
    advance(60);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(log->events.size(), 1u);
}

TEST_F(FakeAudioPlayerTest, DurationsOfOtherFilesAndRefusals)
{
    devices.setDefaultDuration(0.7);
    EXPECT_DOUBLE_EQ(open("word.m4a")->duration(), 0.7);
    EXPECT_NEAR(open("word.mp3")->duration(), 1.5, 0.01);
    // A duration set for one path takes precedence over the default.
    devices.setDuration((dir / "word.m4a").string(), 3.25);
    EXPECT_DOUBLE_EQ(open("word.m4a")->duration(), 3.25);

    std::string error;
    EXPECT_FALSE(devices.makeAudioPlayer((dir / "missing.wav").string(), &error));
    EXPECT_NE(error.find("no sound file"), std::string::npos);
    std::ofstream(dir / "broken.wav") << "RIFF";
    EXPECT_FALSE(devices.makeAudioPlayer((dir / "broken.wav").string(), &error));
    EXPECT_FALSE(open("broken.mp3"));
    devices.refuseOpening((dir / "two.wav").string());
    EXPECT_FALSE(open("two.wav"));
}

TEST_F(FakeAudioPlayerTest, DecodeErrorStopsPlaybackAtItsPosition)
{
    devices.failDecoding((dir / "two.wav").string(), 0.8);
    auto player = open("two.wav");
    player->play();
    // 0.79 s is just before the failure set at 0.8, 0.81 just after; no finish is reported along
    // with the error.
    advance(0.79);
    EXPECT_TRUE(log->events.empty());
    advance(0.02);
    EXPECT_EQ(log->events, std::vector<std::string>{"decode error"});
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(FakeAudioPlayerTest, InterruptionPausesOnlyPlayingPlayers)
{
    auto playing = open("two.wav");
    // Both players share the log, so an event sent to the idle one would show up as an extra
    // entry.
    auto idle = open("two.wav");
    playing->play();
    advance(0.5);
    devices.audioSession().hardwareBeginInterruption();
    EXPECT_FALSE(playing->isPlaying());
    devices.audioSession().hardwareEndInterruption();
    EXPECT_EQ(log->events, (std::vector<std::string>{"interrupted", "interruption ended"}));
    advance(5);
    EXPECT_NEAR(playing->currentTime(), 0.5, 1e-6);  // no resume by itself
}

TEST_F(FakeAudioPlayerTest, DelegateMayDropThePlayerWhenItFinishes)
{
    auto player = open("two.wav");
    // This drops the test's pointer while the player is still in its own call, so the player has
    // to stay alive until the callback returns.
    log->onFinish = [&](AudioPlayer&) { player.reset(); };
    player->play();
    advance(3);
    EXPECT_FALSE(player);
    EXPECT_EQ(log->events.size(), 1u);
}

TEST_F(FakeAudioPlayerTest, DroppedPlayerNeverCallsBack)
{
    auto player = open("two.wav");
    player->play();
    player.reset();
    advance(3);
    EXPECT_TRUE(log->events.empty());
    // A dropped player must also take its scheduled task off the loop.
    EXPECT_EQ(main.loop->pendingTaskCount(), 0u);
}

}  // namespace fake_audio_player_test
} // namespace media
