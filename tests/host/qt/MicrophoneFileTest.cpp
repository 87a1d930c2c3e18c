#include "host/qt/QtTestApp.h"
#include "host/qt/media/QtMediaDevices.h"
#include "platform/media/WavFile.h"
#include "support/TempDir.h"
#include "support/UiDriver.h"

#include <cmath>
#include <gtest/gtest.h>

namespace microphone_file_test {

// A rising and falling tone of `seconds` at `rate`, so any shift or change of samples shows.
media::PcmAudio sweep(int rate, double seconds)
{
    media::PcmAudio audio{rate, 1, {}};
    for (int i = 0; i < int(seconds * rate); ++i)
        audio.samples.push_back(static_cast<std::int16_t>(9000 * std::sin(i * (0.01 + i * 1e-6))));
    return audio;
}

// Records `seconds` on the virtual clock with `devices`; returns what was written.
media::PcmAudio record(qthost::QtMediaDevices& devices, double seconds)
{
    testsupport::UiDriver ui;
    TempDir dir;
    const std::string out = dir.file("answer.wav");
    auto recorder = devices.makeAudioRecorder(out, media::RecorderSettings::speech());
    EXPECT_TRUE(recorder && recorder->recordForDuration(seconds));
    ui.advance(seconds + 0.1);
    return media::WavFile::read(out);
}

// Records `seconds` with the host's devices hearing `file`.
media::PcmAudio recordHearing(const media::PcmAudio& file, double seconds)
{
    hosttest::qtApp();
    qthost::QtMediaDevices devices;
    devices.useMicrophoneFiles({file});
    EXPECT_TRUE(devices.audioSession().isInputAvailable());
    return record(devices, seconds);
}

TEST(MicrophoneFileTest, ARecordingHoldsTheFilesSamplesWhenTheFormatsAgree)
{
    const media::PcmAudio file = sweep(8000, 1.5);
    const media::PcmAudio recorded = recordHearing(file, 1.5);
    EXPECT_EQ(recorded.sampleRate, 8000);
    EXPECT_EQ(recorded.samples, file.samples);
}

TEST(MicrophoneFileTest, AFileOfAnotherRateIsResampledToTheRecordersFormat)
{
    const media::PcmAudio file = sweep(22050, 1.0);
    const media::PcmAudio recorded = recordHearing(file, 1.0);
    EXPECT_EQ(recorded.sampleRate, 8000);
    EXPECT_EQ(recorded.channels, 1);
    EXPECT_EQ(recorded.samples.size(), 8000u);
    EXPECT_EQ(recorded.samples, file.converted(8000, 1).samples);
    // Recording longer than the file goes on in silence.
    const media::PcmAudio longer = recordHearing(file, 1.5);
    ASSERT_EQ(longer.samples.size(), 12000u);
    EXPECT_TRUE(std::all_of(longer.samples.begin() + 8000, longer.samples.end(), [](auto s) { return s == 0; }));
}

TEST(MicrophoneFileTest, RecordingsHearTheFilesInTurnFromTheFirstAgainAfterTheLast)
{
    hosttest::qtApp();
    const media::PcmAudio first = sweep(8000, 0.5), second = sweep(8000, 0.75);
    qthost::QtMediaDevices devices;
    devices.useMicrophoneFiles({first, second});
    EXPECT_EQ(record(devices, 0.5).samples, first.samples);
    EXPECT_EQ(record(devices, 0.75).samples, second.samples);
    EXPECT_EQ(record(devices, 0.5).samples, first.samples);
    // Files given again start the turns again.
    devices.useMicrophoneFiles({second, first});
    EXPECT_EQ(record(devices, 0.75).samples, second.samples);
}

}  // namespace microphone_file_test
