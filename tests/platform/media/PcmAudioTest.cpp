#include "MediaTestSupport.h"
#include "platform/media/PcmAudio.h"

#include <cmath>
#include <gtest/gtest.h>

namespace media {
namespace pcm_audio_test {

// The level of `hz` in `audio` (mono): the amplitude of its sine, as a fraction of full scale, measured over
// the middle of the sound so the edges do not count.
double levelAt(const PcmAudio& audio, double hz)
{
    const std::size_t from = audio.samples.size() / 4, to = audio.samples.size() * 3 / 4;
    double re = 0, im = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double phase = 2 * M_PI * hz * double(i) / audio.sampleRate;
        re += audio.samples[i] * std::cos(phase);
        im += audio.samples[i] * std::sin(phase);
    }
    return 2 * std::hypot(re, im) / double(to - from) / 32768.0;
}

TEST(PcmAudioTest, GoingDownKeepsTheSpeechBandAndFiltersWhatWouldFoldBack)
{
    // 3.5 kHz lies below 8 kHz's limit of 4 kHz and is kept at its level; 6 kHz lies above it and would
    // come back as 2 kHz if samples were only dropped.
    const PcmAudio kept = test::tone(16000, 1, 1.0, 3500.0, 0.5).resampled(8000);
    ASSERT_EQ(kept.sampleRate, 8000);
    ASSERT_EQ(kept.samples.size(), 8000u);
    EXPECT_NEAR(levelAt(kept, 3500), 0.5, 0.025);
    const PcmAudio removed = test::tone(16000, 1, 1.0, 6000.0, 0.5).resampled(8000);
    EXPECT_LT(levelAt(removed, 2000), 0.005) << "no alias at 2 kHz";
    // Other rates, up and down, keep a tone in both bands.
    for (const auto& [from, to] : {std::pair{44100, 8000}, {22050, 16000}, {8000, 44100}}) {
        const PcmAudio out = test::tone(from, 1, 0.5, 1000.0, 0.5).resampled(to);
        EXPECT_NEAR(levelAt(out, 1000), 0.5, 0.025) << from << " -> " << to;
        EXPECT_EQ(out.samples.size(), std::size_t(std::llround(0.5 * to))) << from << " -> " << to;
    }
}

}  // namespace pcm_audio_test
} // namespace media
