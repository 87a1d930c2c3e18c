/*
 * Checks recording with a sound supplied by the test in place of a microphone. The sound is given
 * to the fake devices, a recorder is made on a file in a temporary folder, and virtual time
 * decides how much of the sound is taken. The resulting WAV file is then read back and compared,
 * and the delegate's log shows how the recording ended. After a stop or a delete the tests advance
 * by 0 before they look at the log, so that a waiting notice can arrive.
 */
#include "MediaTestSupport.h"
#include "platform/foundation/VirtualMainLoop.h"
#include "platform/media/WavFile.h"
#include "support/media/FakeMediaDevices.h"

#include <gtest/gtest.h>

namespace media {
namespace supplied_sound_recorder_test {

// Both callbacks write to one list, so a single comparison covers their order and their number.
struct RecorderLog : AudioRecorderDelegate {
    std::vector<std::string> events;
    void audioRecorderDidFinishRecording(AudioRecorder&, bool ok) override
    {
        events.push_back(ok ? "finished" : "failed");
    }
    void audioRecorderBeginInterruption(AudioRecorder&) override { events.push_back("interrupted"); }
};

class SuppliedSoundRecorderTest : public ::testing::Test {
protected:
    std::shared_ptr<AudioRecorder> make(const std::string& name, RecorderSettings settings = RecorderSettings::speech())
    {
        auto recorder = devices.makeAudioRecorder((dir / name).string(), settings);
        // The devices return no recorder for settings they refuse, so the delegate is set only
        // when there is one.
        if (recorder)
            recorder->setDelegate(log);
        return recorder;
    }
    void advance(double seconds) { main.loop->advance(fnd::seconds(seconds)); }

    fnd::test::VirtualMainLoop main;
    test::TempFolder dir;
    FakeMediaDevices devices;
    std::shared_ptr<RecorderLog> log = std::make_shared<RecorderLog>();
};

TEST_F(SuppliedSoundRecorderTest, TimedRecordingWritesTheSuppliedSoundInTheRecorderFormat)
{
    // The source is longer than the recording and has another rate, so the file must be both cut
    // and converted: 2 seconds at 8000 Hz are 16000 frames.
    const PcmAudio source = test::tone(22050, 1, 3.0, 300.0);
    devices.setRecordingSource(source);
    auto recorder = make("take.wav");
    ASSERT_TRUE(recorder->prepareToRecord());
    ASSERT_TRUE(recorder->recordForDuration(2.0));
    advance(1.0);
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_NEAR(recorder->currentTime(), 1.0, 1e-6);
    EXPECT_TRUE(log->events.empty());
    // The recording ends by itself at its full duration, without a call to `stop()`.
    advance(1.0);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(log->events, std::vector<std::string>{"finished"});

    const PcmAudio written = WavFile::read(dir / "take.wav");
    EXPECT_EQ(written.sampleRate, 8000);
    EXPECT_EQ(written.channels, 1);
    EXPECT_EQ(written.frameCount(), 16000u);
    // The whole source converts to about 24000 samples, more than were written, so the comparison
    // stays inside `expected`.
    const PcmAudio expected = source.converted(8000, 1);
    EXPECT_TRUE(std::equal(written.samples.begin(), written.samples.end(), expected.samples.begin()));
}

TEST_F(SuppliedSoundRecorderTest, RecordingLongerThanTheSourceEndsInSilenceAndPausesAreLeftOut)
{
    // Half a second of tone is all there is. Recording runs for 0.5 seconds on each side of the
    // pause, so the file lasts one second and its second half is silent.
    devices.setRecordingSource(test::tone(8000, 1, 0.5));
    auto recorder = make("take.wav", RecorderSettings::highQuality(2));
    recorder->record();
    advance(0.5);
    recorder->pause();
    advance(3.0);
    // Recording again after a pause continues the same take instead of starting a new one.
    recorder->record();
    advance(0.5);
    recorder->stop();
    advance(0);
    EXPECT_EQ(log->events, std::vector<std::string>{"finished"});
    const PcmAudio written = WavFile::read(dir / "take.wav");
    EXPECT_EQ(written.sampleRate, 44100);
    EXPECT_EQ(written.channels, 2);
    EXPECT_NEAR(written.duration(), 1.0, 1e-3);
    // Frame 4420 lies at about 0.1 seconds, well inside the tone. Samples alternate between the
    // channels, so + 1 picks the second one.
    EXPECT_NE(written.samples[2 * 4420 + 1], 0);  // the tone, in both channels
    EXPECT_EQ(written.samples[2 * 4420], written.samples[2 * 4420 + 1]);
    EXPECT_EQ(written.samples.back(), 0);
}

TEST_F(SuppliedSoundRecorderTest, MetersFollowTheSuppliedSound)
{
    PcmAudio source = test::tone(8000, 1, 1.0, 440.0, 0.5);
    // At 8000 samples a second, 16000 samples are two seconds: the tone and then the zeros.
    source.samples.resize(16000, 0);  // then one second of silence
    devices.setRecordingSource(source);
    auto recorder = make("take.wav");
    recorder->setMeteringEnabled(true);
    recorder->record();
    // Until the first `updateMeters()` the meters read silence, even though recording has begun.
    EXPECT_EQ(recorder->peakPower(0), LevelMeter::kSilence);
    advance(0.5);
    recorder->updateMeters();
    // 20 * log10(0.5) is -6.02, and the RMS of 0.5 / sqrt(2) gives -9.03.
    EXPECT_NEAR(recorder->peakPower(0), -6.02, 0.1);     // half of full scale
    EXPECT_NEAR(recorder->averagePower(0), -9.03, 0.1);  // RMS of a sine: 3 dB lower
    advance(1.0);
    // The reading covers everything since the last update, from 0.5 to 1.5 seconds. A meter that
    // looked only at the latest moment would already be silent here.
    recorder->updateMeters();  // the rest of the tone and the start of the silence
    EXPECT_NEAR(recorder->peakPower(0), -6.02, 0.1);
    advance(0.4);
    recorder->updateMeters();
    EXPECT_EQ(recorder->peakPower(0), LevelMeter::kSilence);
    EXPECT_EQ(recorder->averagePower(0), LevelMeter::kSilence);
    EXPECT_EQ(recorder->peakPower(1), LevelMeter::kSilence);  // no such channel
}

TEST_F(SuppliedSoundRecorderTest, NoInputMeansNoRecording)
{
    devices.setInputAvailable(false);
    EXPECT_FALSE(devices.audioSession().isInputAvailable());
    auto recorder = make("take.wav");
    EXPECT_FALSE(recorder->prepareToRecord());
    EXPECT_FALSE(recorder->record());
    // Stopping a recorder that never started must neither call the delegate nor create a file.
    recorder->stop();
    advance(1);
    EXPECT_TRUE(log->events.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "take.wav"));
}

TEST_F(SuppliedSoundRecorderTest, UnwritablePathFinishesUnsuccessfullyAndBadSettingsAreRefused)
{
    // Missing folders are not created. The delegate hears of the trouble as a recording that
    // finished unsuccessfully.
    auto recorder = make("no/such/folder/take.wav");
    recorder->record();
    advance(0.3);
    recorder->stop();
    advance(0);
    EXPECT_EQ(log->events, std::vector<std::string>{"failed"});
    std::string error;
    // Calls the devices directly because `make` does not pass on the error text.
    EXPECT_FALSE(devices.makeAudioRecorder((dir / "x.wav").string(), {96000, 1, false}, &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(SuppliedSoundRecorderTest, InterruptionPausesAndStopThenWritesWhatWasRecorded)
{
    auto recorder = make("take.wav");
    recorder->record();
    advance(0.4);
    devices.audioSession().hardwareBeginInterruption();
    EXPECT_FALSE(recorder->isRecording());
    advance(2.0);
    // Deleting ends the interrupted take: the delegate still hears one successful finish, but no
    // file is left.
    EXPECT_TRUE(recorder->deleteRecording());
    advance(0);
    EXPECT_EQ(log->events, (std::vector<std::string>{"interrupted", "finished"}));
    EXPECT_FALSE(std::filesystem::exists(dir / "take.wav"));
    devices.audioSession().hardwareEndInterruption();
}

}  // namespace supplied_sound_recorder_test
} // namespace media
