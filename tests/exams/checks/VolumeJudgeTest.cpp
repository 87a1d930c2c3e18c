// The microphone check's verdict: the classifier on points at and around its thresholds, and the whole road from
// a recording file through the waveform reduction, over recordings built sample by sample.
#include "exams/checks/VolumeJudge.h"
#include "exams/checks/WaveformReader.h"
#include "platform/media/WavFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace volume_judge_test {

using Verdict = VolumeJudge::Verdict;
constexpr int kRate = 44100;
constexpr std::size_t kSliceFrames = 215; // 1024 slices of 215 frames: 4.99 s at 44.1 kHz

// A sample value whose constant slice has exactly this RMS level (levels chosen as k/32768).
std::int16_t sampleOf(double level) { return static_cast<std::int16_t>(std::lround(level * 32768.0)); }

// One level per slice, each slice a constant sample (alternating sign, so it is sound, not an offset).
media::PcmAudio recording(const std::vector<double>& levels, int channels = 1)
{
    media::PcmAudio audio;
    audio.sampleRate = kRate;
    audio.channels = channels;
    // The slices line up with the reader's points only if there are as many levels as points,
    // 1024. With fewer, one point would no longer cover exactly one level.
    for (double level : levels)
        for (std::size_t frame = 0; frame < kSliceFrames; ++frame) {
            // Levels must stay below 1.0, since 1.0 would become 32768, one more than a 16-bit
            // sample can hold. The clipped case below uses 32767/32768 for this reason.
            const std::int16_t value = sampleOf(level);
            audio.samples.push_back(frame % 2 ? value : static_cast<std::int16_t>(-value));
            // Further channels are loud throughout, at 0.9, so any use of them by the reader would
            // change the verdict on a quiet first channel.
            for (int channel = 1; channel < channels; ++channel) audio.samples.push_back(sampleOf(0.9));
        }
    return audio;
}

// `counts` slices of each level, in order.
std::vector<double> slices(std::initializer_list<std::pair<int, double>> counts)
{
    std::vector<double> levels;
    for (const auto& [count, level] : counts) levels.insert(levels.end(), static_cast<std::size_t>(count), level);
    return levels;
}

// One level well inside each band between the thresholds, so rounding to whole sample values
// cannot push a slice into the next band.
struct Levels {
    double quiet, middle, loud, noisy;
};
Levels levelsFor(bool tablet)
{
    const auto t = VolumeJudge::thresholds(tablet);
    // With the phone's 0.1, 0.25 and 0.45 this gives 0.05, 0.175, 0.35 and 0.5; the tablet's
    // thresholds are half of those.
    return {t.quiet / 2, (t.quiet + t.loud) / 2, (t.loud + t.noise) / 2, t.noise + 0.05};
}

// Passes points straight to the judge, because a recording cannot sit exactly on every threshold:
// 0.45 would be sample 14745.6.
TEST(VolumeJudgeTest, ThresholdsOnPointsCountAsTheirSideOnly)
{
    struct Case {
        const char* name;
        bool tablet;
        std::vector<double> points;
        Verdict expected;
    };
    // A single point above noise is enough for TooNoisy, even beside 1023 silent ones. A mostly
    // silent recording still counts as Normal with 15 points above loud. A value equal to a
    // threshold is not counted beyond it, and no points at all means TooQuiet.
    const std::vector<Case> cases = {
        {"phone: exactly noise is not noise", false, slices({{1024, 0.45}}), Verdict::Normal},
        {"phone: just above noise", false, slices({{1023, 0.0}, {1, 0.4501}}), Verdict::TooNoisy},
        {"phone: exactly quiet is not quiet", false, slices({{1024, 0.1}}), Verdict::Normal},
        {"phone: just below quiet", false, slices({{1024, 0.0999}}), Verdict::TooQuiet},
        {"phone: 15 at exactly loud are not loud", false, slices({{1009, 0.0}, {15, 0.25}}), Verdict::TooQuiet},
        {"phone: 15 just above loud", false, slices({{1009, 0.0}, {15, 0.2501}}), Verdict::Normal},
        {"tablet: exactly noise is not noise", true, slices({{1024, 0.225}}), Verdict::Normal},
        {"tablet: a phone's speech level is noise", true, slices({{1023, 0.0}, {1, 0.3}}), Verdict::TooNoisy},
        {"tablet: exactly quiet is not quiet", true, slices({{1024, 0.05}}), Verdict::Normal},
        {"tablet: 15 at exactly loud are not loud", true, slices({{1009, 0.0}, {15, 0.125}}), Verdict::TooQuiet},
        {"tablet: 15 just above loud", true, slices({{1009, 0.0}, {15, 0.1251}}), Verdict::Normal},
        {"no points at all", false, {}, Verdict::TooQuiet},
    };
    for (const Case& c : cases) EXPECT_EQ(VolumeJudge::judge(c.points, c.tablet), c.expected) << c.name;
}

TEST(VolumeJudgeTest, ConstructedRecordingsOnAPhoneAndATablet)
{
    for (bool tablet : {false, true}) {
        const Levels l = levelsFor(tablet);
        struct Case {
            const char* name;
            std::vector<double> levels;
            Verdict expected;
        };
        // The last three cases fix both counts. TooQuiet needs more than 950 quiet points and
        // fewer than 15 loud ones, so moving one slice, to 950 quiet or to 15 loud, makes the
        // verdict Normal. Each case adds up to 1024 slices, for example 951 + 59 + 14.
        const std::vector<Case> cases = {
            {"silence", slices({{1024, 0.0}}), Verdict::TooQuiet},
            {"speech level", slices({{300, l.quiet}, {500, l.middle}, {224, l.loud}}), Verdict::Normal},
            {"a clipped burst", slices({{1000, l.quiet}, {24, 32767.0 / 32768.0}}), Verdict::TooNoisy},
            {"one noisy slice", slices({{1023, 0.0}, {1, l.noisy}}), Verdict::TooNoisy},
            {"951 quiet, 14 loud", slices({{951, l.quiet}, {59, l.middle}, {14, l.loud}}), Verdict::TooQuiet},
            {"950 quiet, 14 loud", slices({{950, l.quiet}, {60, l.middle}, {14, l.loud}}), Verdict::Normal},
            {"951 quiet, 15 loud", slices({{951, l.quiet}, {58, l.middle}, {15, l.loud}}), Verdict::Normal},
        };
        TempDir dir("volume");
        for (const Case& c : cases) {
            const auto file = dir.path() / "myRecord.wav";
            media::WavFile::write(file, recording(c.levels));
            const auto points = WaveformReader::points(file);
            // A wrong number of points would shift the counts, so the verdict is checked only
            // after this.
            ASSERT_EQ(points.size(), WaveformReader::kPoints) << c.name;
            EXPECT_EQ(VolumeJudge::judge(points, tablet), c.expected) << c.name << (tablet ? " (tablet)" : " (phone)");
        }
    }
}

TEST(VolumeJudgeTest, RecordedSlicesOnTheLoudThresholdAreNotLoud)
{
    // The loud thresholds are whole sample values (0.25 = 8192/32768, 0.125 = 4096/32768), so a recording can
    // sit exactly on them: 15 such slices beside silence stay too quiet, one sample value more makes them loud.
    TempDir dir("volume");
    const auto file = dir.path() / "myRecord.wav";
    for (bool tablet : {false, true}) {
        const double loud = VolumeJudge::thresholds(tablet).loud;
        // The reduction has to return the level exactly. A rounding error just above the threshold
        // would make the 15 slices loud and the verdict Normal.
        media::WavFile::write(file, recording(slices({{1009, 0.0}, {15, loud}})));
        EXPECT_EQ(VolumeJudge::judge(WaveformReader::points(file), tablet), Verdict::TooQuiet) << tablet;
        media::WavFile::write(file, recording(slices({{1009, 0.0}, {15, loud + 1.0 / 32768}})));
        EXPECT_EQ(VolumeJudge::judge(WaveformReader::points(file), tablet), Verdict::Normal) << tablet;
    }
}

TEST(VolumeJudgeTest, OnlyTheFirstChannelCountsAndEmptyOrBrokenFilesHaveNoPoints)
{
    TempDir dir("volume");
    const auto stereo = dir.path() / "stereo.wav";
    // A silent first channel beside a loud second one: the microphone check hears the first only.
    media::WavFile::write(stereo, recording(slices({{1024, 0.0}}), 2));
    const auto points = WaveformReader::points(stereo);
    ASSERT_EQ(points.size(), WaveformReader::kPoints);
    // Reading the second channel would give 0.9 and TooNoisy, and averaging both about 0.45 and
    // Normal, so only the first channel alone leads to this verdict.
    EXPECT_EQ(VolumeJudge::judge(points, false), Verdict::TooQuiet);

    const auto empty = dir.path() / "empty.wav";
    // No samples at all, but still a properly written wave file, unlike the broken one below.
    media::PcmAudio nothing;
    nothing.sampleRate = kRate;
    media::WavFile::write(empty, nothing);
    EXPECT_TRUE(WaveformReader::points(empty).empty());
    const auto broken = dir.path() / "broken.wav";
    std::ofstream(broken) << "not a wave file";
    EXPECT_TRUE(WaveformReader::points(broken).empty());
    EXPECT_TRUE(WaveformReader::points(dir.path() / "missing.wav").empty());
    // An unreadable recording ends in an ordinary verdict, not an error, through the judge's rule
    // for no points.
    EXPECT_EQ(VolumeJudge::judge(WaveformReader::points(broken), false), Verdict::TooQuiet);
}

TEST(VolumeJudgeTest, EachPointIsTheRootMeanSquareOfItsSlice)
{
    TempDir dir("volume");
    std::vector<double> levels;
    // The levels climb from 0 to 63/128 and start over every 64 slices. Each is a whole sample
    // value, since 1/128 is 256/32768, so rounding adds no error.
    for (int i = 0; i < 1024; ++i) levels.push_back((i % 64) / 128.0);
    media::WavFile::write(dir.path() / "ramp.wav", recording(levels));
    const auto points = WaveformReader::points(dir.path() / "ramp.wav");
    ASSERT_EQ(points.size(), levels.size());
    // Neighbouring levels differ by at least 1/128, about 0.008, so points shifted by one slice
    // fail. A single frame from the slice before shows too: where the ramp drops from 63/128 to 0,
    // it would lift the point to about 0.034.
    for (std::size_t i = 0; i < levels.size(); ++i) EXPECT_NEAR(points[i], levels[i], 1e-4) << i;
}

}  // namespace volume_judge_test
