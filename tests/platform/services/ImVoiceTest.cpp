// The IM service's voice side on the fake media devices: the recording's errors (none started, too
// short), the AMR-NB file it hands over, cancelling, playing to the end on the main loop, the proximity
// sensor and the output route.

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/media/MediaNotifications.h"
#include "platform/media/WavFile.h"
#include "platform/services/ImService.h"
#include "platform/services/im/ImVoiceDevice.h"
#include "support/FileBytes.h"
#include "support/ScreenEnvironment.h"
#include "support/im/InProcessImServer.h"
#include "support/im/RecordingImListener.h"

#include <gtest/gtest.h>

#include <cmath>

namespace im_voice_test {

using svc::ImError;
using svc::ImMessageBody;

// Nobody logs in here: recording, playing and the audio route work without an account.
class ImVoiceTest : public ::testing::Test {
protected:
    ImVoiceTest()
    {
        media::PcmAudio tone;
        // Five seconds at 8000 samples a second, longer than any recording below. The peak of 8000
        // fits a 16-bit sample, and a step of 0.3 radians makes a tone of about 382 Hz.
        for (int i = 0; i < 8000 * 5; ++i) tone.samples.push_back(static_cast<std::int16_t>(8000 * std::sin(i * 0.3)));
        env.media().setRecordingSource(tone);
        im->addListener(heard);
    }

    struct Stopped {
        std::optional<ImMessageBody> voice;
        std::optional<ImError> error;
    };
    // Turns the callback into a return value. The first check proves that the answer does not come
    // during the call, the second that it comes once the loop runs. If it never comes, the result
    // has neither voice nor error, so callers fail on their own checks instead of reading an empty
    // optional.
    Stopped stop()
    {
        std::optional<Stopped> stopped;
        im->stopRecordingAudio([&](std::optional<ImMessageBody> voice, std::optional<ImError> error) {
            stopped = Stopped{voice, error};
        });
        EXPECT_FALSE(stopped) << "never inside the call";
        env.loop().advance(fnd::seconds(0.01));
        EXPECT_TRUE(stopped);
        return stopped.value_or(Stopped{});
    }

    // The home, the main loop on its virtual clock and the fake media devices.
    testsupport::ScreenEnvironment env;
    std::shared_ptr<svc::ImService> im = svc::ImService::make(testsupport::InProcessImServer::make()->makeTransport());
    std::shared_ptr<testsupport::RecordingImListener> heard = std::make_shared<testsupport::RecordingImListener>();
};

TEST_F(ImVoiceTest, AStopWithoutAStartIs1032AndAShortRecordingIsRefusedWithoutAFile)
{
    EXPECT_EQ(stop().error.value_or(ImError{}).code, 1032);

    // The returned value is the error, so an empty one means that recording has started.
    ASSERT_FALSE(im->startRecordingAudio());
    EXPECT_TRUE(im->startRecordingAudio()) << "one recording at a time";
    // 0.6 seconds is under the minimum length, so the stop gives an error in place of a voice.
    env.loop().advance(fnd::seconds(0.6));
    const Stopped tooShort = stop();
    EXPECT_FALSE(tooShort.voice);
    EXPECT_EQ(tooShort.error.value_or(ImError{}).code, svc::ImVoiceDevice::kTooShort);
    // The refused recording must not leave its file behind in the temporary folder.
    EXPECT_TRUE(std::filesystem::is_empty(fnd::StorageFolders::tmp()));

    ASSERT_FALSE(im->startRecordingAudio());
    env.loop().advance(fnd::seconds(2));
    im->cancelRecordingAudio();
    // The same code as for a stop without a start: after the cancel there is nothing left to stop.
    EXPECT_EQ(stop().error.value_or(ImError{}).code, 1032) << "a cancelled recording is over";
    EXPECT_TRUE(std::filesystem::is_empty(fnd::StorageFolders::tmp()));
}

TEST_F(ImVoiceTest, ARecordingBecomesAnAmrFileWithItsWholeSeconds)
{
    ASSERT_FALSE(im->startRecordingAudio());
    env.loop().advance(fnd::seconds(2.4));
    const Stopped stopped = stop();
    ASSERT_TRUE(stopped.voice) << stopped.error.value_or(ImError{}).description;
    EXPECT_EQ(stopped.voice->type, svc::ImBodyType::Voice);
    // 2.4 seconds were recorded; the duration is in whole seconds, so 2.
    EXPECT_EQ(stopped.voice->duration, 2);
    const std::string bytes = testsupport::readFile(stopped.voice->localPath);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // without scanning the file.
    EXPECT_EQ(bytes.rfind("#!AMR\n", 0), 0u);
    // A frame covers 20 ms, so 2.4 seconds give 120. At 32 bytes each, plus the 6 of the header,
    // that is 3846 bytes; the bound of 3106 leaves room for some frames fewer.
    EXPECT_GT(bytes.size(), 6u + 100 * 31) << "about 120 frames of 12.2 kbit/s";
    EXPECT_EQ(std::filesystem::path(stopped.voice->localPath).extension(), ".amr");
    for (const auto& entry : std::filesystem::directory_iterator(fnd::StorageFolders::tmp()))
        EXPECT_NE(entry.path().extension(), ".wav") << "the WAV is gone";
}

TEST_F(ImVoiceTest, AVoicePlaysToItsEndOnTheMainLoopAndStoppingEndsItSilently)
{
    const auto wav = env.home() / "voice.wav";
    media::PcmAudio second;
    // 8000 zero samples are one second of silence, so playing is over well within the 1.5 seconds
    // below.
    second.samples.assign(8000, 0);
    media::WavFile::write(wav, second);
    int ended = 0;
    im->playAudio(ImMessageBody::voiceBody(wav.string(), 1, "audio"), [&](std::optional<ImError> error) {
        EXPECT_FALSE(error);
        ++ended;
    });
    EXPECT_TRUE(im->isPlayingAudio());
    env.loop().advance(fnd::seconds(1.5));
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(im->isPlayingAudio());

    im->playAudio(ImMessageBody::voiceBody(wav.string(), 1, "audio"), [&](std::optional<ImError>) { ++ended; });
    im->stopPlayingAudio();
    // Runs past the point where the voice would have ended by itself. The count stays at 1, so a
    // stopped voice never calls its callback.
    env.loop().advance(fnd::seconds(2));
    EXPECT_EQ(ended, 1);

    std::optional<ImError> missing;
    // A file that does not exist is reported through the same callback, as an error.
    im->playAudio(ImMessageBody::voiceBody((env.home() / "none.amr").string(), 1, "audio"),
                  [&](std::optional<ImError> error) { missing = error; });
    env.loop().advance(fnd::seconds(0.01));
    EXPECT_TRUE(missing);
}

TEST_F(ImVoiceTest, TheProximitySensorAndTheOutputGoThroughTheAudioSession)
{
    auto& session = env.media().audioSession();
    im->setProximitySensorEnabled(true);
    EXPECT_TRUE(session.isProximityMonitoringEnabled());
    session.hardwareSetProximity(true);
    // The sensor's change reaches the listener through the main loop, so the loop has to run
    // first.
    env.loop().advance(fnd::seconds(0.01));
    EXPECT_TRUE(heard->heard("proximity near"));
    im->setProximitySensorEnabled(false);
    EXPECT_FALSE(session.isProximityMonitoringEnabled());

    session.setCategory(media::AudioSession::Category::PlayAndRecord);
    // 1 selects the speaker and 0 the receiver.
    im->switchAudioOutputDevice(1);
    EXPECT_EQ(session.currentRoute(), std::vector<std::string>{media::AudioSession::kSpeaker});
    im->switchAudioOutputDevice(0);
    EXPECT_EQ(session.currentRoute(), std::vector<std::string>{media::AudioSession::kReceiver});

    im->playNewMessageSound();
    im->playVibration();
    EXPECT_EQ(env.media().messageSoundCount(), 1);
    EXPECT_EQ(env.media().vibrationCount(), 1);
}

}  // namespace im_voice_test
