/*
 * Runs Endpointer::endpointingInt on synthetic signals and checks how it trims them and grades
 * their level and background. The vector is changed in place: its new size is the kept length,
 * while the result carries the start offset in samples and the weak and noise grades. Frames
 * advance by 160 samples, and each case builds its vector inside a ChainScope.
 */
#include "engines/assessment/memory/ChainScope.h"
#include "engines/assessment/frontend/Endpointer.h"

#include <gtest/gtest.h>

#include <vector>

namespace assess {
namespace endpointer_test {

// A tracked learner vector of the samples with the 400 spare slots the endpointer may use.
IntVector learnerOf(const std::vector<int32_t>& samples) {
    IntVector v = CreateIntVector(static_cast<int32_t>(samples.size()) + 400);
    // Element 0 holds the length and samples start at index 1. Setting it to the sample count
    // keeps the 400 spare slots from counting as signal.
    v[0] = static_cast<int32_t>(samples.size());
    std::copy(samples.begin(), samples.end(), v + 1);
    return v;
}

// Silence, then a square wave of the amplitude on [from, to) (0-based), then silence.
std::vector<int32_t> burst(int n, int from, int to, int amplitude) {
    std::vector<int32_t> x(static_cast<size_t>(n), 0);
    // The sign flips every 8 samples while the magnitude stays constant, so a frame inside the
    // burst has the amplitude itself as its level.
    for (int i = from; i < to; ++i) x[static_cast<size_t>(i)] = (i / 8) % 2 ? amplitude : -amplitude;
    return x;
}

TEST(Endpointer, SilenceIsNothingHeardWithSevenFramesFromFrameTwo) {
    ChainScope scope;
    IntVector x = learnerOf(std::vector<int32_t>(8000, 0));
    const Endpointer::Result r = Endpointer::endpointingInt(x, 3);
    EXPECT_EQ(r.weak, 2);
    EXPECT_EQ(r.noise, 0);
    EXPECT_EQ(r.offset, 160);
    EXPECT_EQ(IntVectorSize(x), 7 * 160);
}

TEST(Endpointer, SpeechInTheMiddleIsTrimmedWithMargins) {
    ChainScope scope;
    IntVector x = learnerOf(burst(24000, 8000, 16000, 8000));
    const Endpointer::Result r = Endpointer::endpointingInt(x, 3);
    EXPECT_EQ(r.weak, 0);
    EXPECT_EQ(r.noise, 0);
    EXPECT_EQ(r.offset, 40 * 160);  // onset at frame 51, ten frames of margin
    EXPECT_EQ(IntVectorSize(x), (120 - 41 + 1) * 160);  // offset at frame 100 plus twenty
    // The offset is 6400, so index 1600 is the last silent sample (0-based 7999) and 1601 the
    // first of the burst.
    EXPECT_EQ(x[8000 - r.offset], 0);
    EXPECT_NE(x[8000 - r.offset + 1], 0);
}

TEST(Endpointer, SpeechFromTheFirstFrameGetsLeadingZeros) {
    ChainScope scope;
    IntVector x = learnerOf(burst(16000, 0, 8000, 8000));
    const Endpointer::Result r = Endpointer::endpointingInt(x, 3);
    EXPECT_EQ(r.offset, 0);
    EXPECT_EQ(IntVectorSize(x), 70 * 160);  // end frame 70: the length is end x 160
    // Speech starts at once and leaves no silence for a margin, so 200 zeros must precede it
    // although the offset stays 0.
    for (int i = 1; i <= 200; ++i) ASSERT_EQ(x[i], 0) << i;
    EXPECT_NE(x[201], 0);
}

TEST(Endpointer, LoudestFrameLevelDecidesWeakness) {
    struct Case {
        int amplitude;
        int weak;
    };
    // Neighbouring amplitudes pin both limits: 655 is loud enough, 654 down to 328 is weak, and
    // 327 is graded 2, as silence is.
    for (const Case c : {Case{655, 0}, Case{654, 1}, Case{328, 1}, Case{327, 2}}) {
        ChainScope scope;
        IntVector x = learnerOf(burst(24000, 8000, 16000, c.amplitude));
        EXPECT_EQ(Endpointer::endpointingInt(x, 3).weak, c.weak) << c.amplitude;
    }
}

TEST(Endpointer, BackgroundLevelDecidesNoise) {
    struct Case {
        int floor;
        int noise;
    };
    for (const Case c : {Case{1000, 0}, Case{2200, 1}, Case{3500, 2}}) {
        ChainScope scope;
        std::vector<int32_t> x = burst(24000, 8000, 16000, 10000);
        // Burst samples are +-10000 and never zero, so this fills just the silent parts with the
        // background wave.
        for (int i = 0; i < 24000; ++i)
            if (x[static_cast<size_t>(i)] == 0) x[static_cast<size_t>(i)] = (i / 8) % 2 ? c.floor : -c.floor;
        IntVector v = learnerOf(x);
        EXPECT_EQ(Endpointer::endpointingInt(v, 3).noise, c.noise) << c.floor;
    }
}

}  // namespace endpointer_test
}  // namespace assess
