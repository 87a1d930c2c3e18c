/*
 * Runs sound, recording, movie and camera objects made by the installed Qt devices against
 * whatever hardware the machine has. The fixture sets up a main run loop and the devices, and the
 * tests turn Qt's events and that loop together through `spin`. Delegate calls end up as words in
 * one shared `Events` list, which the tests read to see what happened and how often. Several tests
 * accept two outcomes, success or a reported refusal, and check that each leaves a consistent
 * state.
 */
#include "host/qt/QtTestApp.h"
#include "host/qt/media/QtMediaDevices.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/Mp3Encoder.h"
#include "platform/media/WavFile.h"
#include "support/TempDir.h"

#include <QCameraDevice>
#include <QCoreApplication>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>

namespace qt_media_devices_test {

// One list serves all three kinds of delegate, so a test sees the order of events and any
// duplicate. The flag of a finished sound is dropped: "finished" says only that the call came.
struct Events : media::AudioPlayerDelegate, media::AudioRecorderDelegate, media::MoviePlayerDelegate {
    std::vector<std::string> seen;
    void moviePlayerReadyForDisplayDidChange(media::MoviePlayer&) override { seen.push_back("ready"); }
    void moviePlayerDidFinish(media::MoviePlayer&, const std::string& error) override
    {
        seen.push_back(error.empty() ? "movie finished" : "movie failed");
    }
    void audioPlayerDidFinishPlaying(media::AudioPlayer&, bool) override { seen.push_back("finished"); }
    void audioPlayerDecodeErrorDidOccur(media::AudioPlayer&, const std::string&) override
    {
        seen.push_back("decode error");
    }
    void audioRecorderDidFinishRecording(media::AudioRecorder&, bool ok) override
    {
        seen.push_back(ok ? "recorded" : "recording failed");
    }
};

// A 440 Hz sine in 16-bit mono at 8000 samples a second, with a peak of 8000 out of 32767. The
// count is cut to a whole number: 0.4 s gives 3200 samples.
media::PcmAudio tone(double seconds)
{
    media::PcmAudio audio{8000, 1, {}};
    for (int i = 0; i < int(seconds * 8000); ++i)
        audio.samples.push_back(std::int16_t(8000 * std::sin(2 * std::numbers::pi * 440 * i / 8000.0)));
    return audio;
}

// Real devices on the offscreen platform: whatever the machine has (often no sound card and
// no camera), every call either works or fails through the kit's interfaces.
class QtMediaDevicesTest : public ::testing::Test {
protected:
    QtMediaDevicesTest()
    {
        // The Qt application has to exist before Qt's event and media classes are used, and the
        // main loop is set before the devices are installed.
        hosttest::qtApp();
        fnd::RunLoop::setMain(loop);
        devices = qthost::QtMediaDevices::install();
    }
    ~QtMediaDevicesTest() override
    {
        // Both globals are cleared in the reverse order of their setting, while the members they
        // refer to are still alive.
        media::MediaDevices::install(nullptr);
        fnd::RunLoop::setMain(nullptr);
    }

    // Runs Qt's events and the kit's run loop until `done` or the time-out.
    bool spin(const std::function<bool()>& done, double seconds)
    {
        // A steady clock keeps the time-out right when the system time changes. A condition that
        // is always false turns this into a plain wait during which events still flow.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            loop->runOnce();
        }
        return done();
    }

    // Plays the file silently; it must end or fail once, and stop playing either way.
    void playToTheEnd(const std::string& path, double seconds)
    {
        auto player = silentPlayer(path, events);
        ASSERT_TRUE(player);
        // The length must be known as soon as the player is made, before any loop has turned.
        EXPECT_NEAR(player->duration(), seconds, 0.01);
        // A refused start is accepted too, as on a machine without sound output; the checks below
        // then expect at most one event and a player that is not playing.
        if (player->play()) {
            EXPECT_TRUE(spin([&] { return !events->seen.empty(); }, 20.0)) << "neither an end nor an error";
        }
        // Waits on after the first event, so that a second one would be caught by the count below.
        spin([] { return false; }, 0.3);
        ASSERT_LE(events->seen.size(), 1u);
        // The outcome goes into the test report, which shows whether the machine really played the
        // sound or reported an error.
        if (!events->seen.empty())
            RecordProperty("outcome", events->seen[0]);
        EXPECT_FALSE(player->isPlaying());
    }

    // A silent player of the file, telling `delegate`.
    std::shared_ptr<media::AudioPlayer> silentPlayer(const std::string& path,
                                                     const std::shared_ptr<media::AudioPlayerDelegate>& delegate)
    {
        auto player = devices->makeAudioPlayer(path);
        // A file that cannot be read gives no player, and the caller receives that null unchanged.
        if (player) {
            player->setDelegate(delegate);
            player->setVolume(0.0f);
        }
        return player;
    }

    // A silent player of a tone of `seconds`, telling `events`.
    std::shared_ptr<media::AudioPlayer> silentTone(double seconds)
    {
        const auto path = (folder / "tone.wav").string();
        media::WavFile::write(path, tone(seconds));
        return silentPlayer(path, events);
    }

    // Declared first and so destroyed last: the loop outlives the devices and the other members
    // below.
    std::shared_ptr<fnd::RunLoop> loop = std::make_shared<fnd::RunLoop>();
    std::shared_ptr<qthost::QtMediaDevices> devices;
    TempDir scratch{"parlora-qtmedia"};
    // Initialised from `scratch`, so it must stay declared after it.
    std::filesystem::path folder = scratch.path();
    std::shared_ptr<Events> events = std::make_shared<Events>();
};

TEST_F(QtMediaDevicesTest, WavPlaysToItsEndOrFailsCleanly)
{
    const auto path = (folder / "tone.wav").string();
    media::WavFile::write(path, tone(0.4));
    playToTheEnd(path, 0.4);
}

TEST_F(QtMediaDevicesTest, Mp3PlaysToItsEndOrFailsCleanly)
{
    const auto path = folder / "tone.mp3";
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before it is opened for playing.
    std::ofstream(path, std::ios::binary) << media::Mp3Encoder().encode(tone(0.5));
    playToTheEnd(path.string(), 0.5);
}

// The learner's screens start the next sound from the end of the last one: every sound of such a
// chain plays to its end, each player made and started inside its predecessor's delegate call.
TEST_F(QtMediaDevicesTest, SoundsStartedFromTheEndOfThePreviousOneAllPlay)
{
    // Only a normal end starts the next sound. After a decode error the chain stands still, and
    // the wait below runs into its time-out.
    struct Chain : media::AudioPlayerDelegate {
        std::function<void()> next;
        int finished = 0;
        void audioPlayerDidFinishPlaying(media::AudioPlayer&, bool) override
        {
            ++finished;
            next();
        }
        void audioPlayerDecodeErrorDidOccur(media::AudioPlayer&, const std::string&) override {}
    };
    const auto path = (folder / "beep.wav").string();
    media::WavFile::write(path, tone(0.1));
    auto chain = std::make_shared<Chain>();
    std::shared_ptr<media::AudioPlayer> current;
    int started = 0;
    // Captures by reference, so `chain` does not own itself through its own function. The test
    // calls it once and each finished sound calls it again; the call after the eighth end starts
    // nothing.
    chain->next = [&] {
        if (started == 8)
            return;
        // This drops the test's hold on the previous player while that player's delegate call is
        // still running, which the player has to survive.
        current = silentPlayer(path, chain);
        ASSERT_TRUE(current);
        ++started;
        ASSERT_TRUE(current->play());
    };
    chain->next();
    EXPECT_TRUE(spin([&] { return chain->finished == 8; }, 60.0)) << chain->finished << " of 8 sounds ended";
}

TEST_F(QtMediaDevicesTest, PositionSetBeforePlayingHoldsAndALoopedSoundEndsOnceRewound)
{
    auto player = silentTone(0.6);
    ASSERT_TRUE(player);
    player->setCurrentTime(0.4);
    EXPECT_NEAR(player->currentTime(), 0.4, 0.01);
    // Lets the file finish opening in the background, which must not put the position back to 0.
    spin([] { return false; }, 0.3);
    EXPECT_NEAR(player->currentTime(), 0.4, 0.02) << "the position set while the file was opening";

    // One loop means one extra pass: 0.2 s are left of the first and 0.6 s follow, 0.8 s in all.
    // The bound of 0.7 leaves some room for timing.
    player->setNumberOfLoops(1);
    const auto begun = std::chrono::steady_clock::now();
    ASSERT_TRUE(player->play());
    ASSERT_TRUE(spin([&] { return !events->seen.empty(); }, 20.0));
    const std::chrono::duration<double> played = std::chrono::steady_clock::now() - begun;
    EXPECT_GE(played.count(), 0.7) << "the rest of the first pass (0.2 s) and a whole second one (0.6 s)";
    spin([] { return false; }, 0.3);
    // The end is told once for the whole playback, not once per pass.
    EXPECT_EQ(events->seen, std::vector<std::string>{"finished"});
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NEAR(player->currentTime(), 0.0, 0.02);
}

TEST_F(QtMediaDevicesTest, PlayerGoneWhilePlayingTellsNobody)
{
    auto player = silentTone(0.3);
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->play());
    spin([] { return false; }, 0.1);
    // Lets go of the player about 0.1 s into a 0.3 s sound. The 0.5 s wait that follows is longer
    // than the rest of the sound, so a late call to the delegate would be seen.
    player.reset();
    spin([] { return false; }, 0.5);
    EXPECT_TRUE(events->seen.empty());
}

TEST_F(QtMediaDevicesTest, UnreadableSoundsAreRefusedWhenMade)
{
    std::string error;
    // The refusal comes as a null player with a message, at once and without a delegate call.
    EXPECT_FALSE(devices->makeAudioPlayer((folder / "missing.wav").string(), &error));
    EXPECT_FALSE(error.empty());
    std::ofstream(folder / "broken.wav") << "RIFF????WAVEjunk";
    EXPECT_FALSE(devices->makeAudioPlayer((folder / "broken.wav").string(), &error));
    std::ofstream(folder / "broken.mp3") << "no frames";
    EXPECT_FALSE(devices->makeAudioPlayer((folder / "broken.mp3").string(), &error));
}

TEST_F(QtMediaDevicesTest, RecorderRecordsOrRefusesWithoutAnInput)
{
    const auto path = (folder / "take.wav").string();
    auto recorder = devices->makeAudioRecorder(path, media::RecorderSettings::speech());
    ASSERT_TRUE(recorder);
    recorder->setDelegate(events);
    // Without a usable input, stopping the recorder that never started must tell nobody and leave
    // no file behind.
    if (!recorder->record()) {
        recorder->stop();
        spin([] { return false; }, 0.2);
        EXPECT_TRUE(events->seen.empty());
        EXPECT_FALSE(std::filesystem::exists(path));
        return;
    }
    // Called on a recorder that is already running, this must be accepted and set an end: nothing
    // here calls `stop`, so the event has to come by itself.
    ASSERT_TRUE(recorder->recordForDuration(0.5));
    ASSERT_TRUE(spin([&] { return !events->seen.empty(); }, 10.0));
    RecordProperty("outcome", events->seen[0]);
    // The file is read only after a good recording; it must then have the 8000 Hz and single
    // channel of the speech settings.
    if (events->seen[0] == "recorded") {
        const auto info = media::WavFile::readInfo(path);
        EXPECT_EQ(info.sampleRate, 8000);
        EXPECT_EQ(info.channels, 1);
    }
}

TEST_F(QtMediaDevicesTest, MissingMovieFinishesWithAnErrorAndNeverBecomesReady)
{
    // The name has a space and non-ASCII letters and goes into the URL without percent-encoding.
    auto movie = devices->makeMoviePlayer("file://" + (folder / "missing 作品.mp4").string());
    movie->setDelegate(events);
    movie->prepareToPlay();
    movie->play();
    ASSERT_TRUE(spin([&] { return !events->seen.empty(); }, 10.0));
    EXPECT_EQ(events->seen[0], "movie failed");
    EXPECT_FALSE(movie->isReadyForDisplay());
    movie->stop();
    spin([] { return false; }, 0.3);
    // Preparing, playing and stopping the missing movie give one failure between them, with no
    // "ready" and no second end.
    EXPECT_EQ(events->seen.size(), 1u);
}

TEST_F(QtMediaDevicesTest, CameraStartsOrReportsThatThereIsNone)
{
    auto camera = devices->camera();
    if (QMediaDevices::videoInputs().isEmpty()) {
        EXPECT_FALSE(camera->startRunning());
        EXPECT_FALSE(camera->latestFrame());
        return;
    }
    // A camera that is listed may still refuse to start, so the start is not required; either way
    // it must not be running afterwards.
    if (camera->startRunning())
        camera->stopRunning();
    EXPECT_FALSE(camera->isRunning());
}

}  // namespace qt_media_devices_test
