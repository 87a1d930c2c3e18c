/*
 * Compares learner timing with the reference and turns the result into a fluency verdict. measure
 * scales held, stretched, extra and loud frame counts to Q15 fractions, and judge tests those
 * against limits, some of which depend on the phone count. The tests run in order, so a later one
 * can replace a verdict of 2 with 1.
 */
#include "engines/assessment/scoring/FluencyJudge.h"

#include <algorithm>

namespace assess {
namespace {

int32_t fraction(int64_t a, int64_t b) { return b == 0 ? 0 : static_cast<int32_t>(a * 32768 / b); }

int32_t energyAt(ConstIntVector e, int32_t frame) {
    return frame >= 1 && frame <= IntVectorSize(e) ? e[frame] : 0;
}

}  // namespace

FluencyJudge::Measures FluencyJudge::measure(const Input& in) {
    const AlignmentResult& A = in.alignment;
    const int32_t fref = in.meta.words[in.meta.wordCount - 1].endFrame - in.meta.words[0].startFrame + 1;
    const int32_t flrn = A.learnerEnd - A.learnerStart + 1;
    // voiced starts at 1 so that it is never a zero divisor.
    int64_t held = 0, heldSum = 0, stretched = 0, voiced = 1;
    const auto learnerFrames = static_cast<int32_t>(A.heldCount.size()) - 1;
    for (int32_t l = std::max(1, A.learnerStart); l <= std::min(A.learnerEnd, learnerFrames); ++l) {
        held += A.heldCount[l] > 0 ? 1 : 0;
        heldSum += A.heldCount[l];
        stretched += A.stretched[l];
        voiced += energyAt(in.learnerEnergy, l) > 6553 ? 1 : 0;
    }
    int64_t extraFrames = 0;
    for (int32_t l = 1; l <= learnerFrames; ++l) extraFrames += A.extra[l];
    Measures m;
    const int32_t m1 = fraction(held, flrn);
    const int32_t m2 = fraction(heldSum + held, fref);
    const int32_t m3 = fraction(stretched, voiced);
    m.ratio = fraction(fref, flrn);
    // Stretching is reduced by the learner's extra length: m3 of 12288 with a ratio of 24576
    // leaves 12288 - 8192 = 4096.
    const int32_t m4 = std::max(0, m3 - (32768 - m.ratio));
    const int32_t m5 = std::max(0, m2 - m1);
    m.extra = fraction(extraFrames, std::min<int64_t>(voiced, fref + fref / 2));
    m.loud = fraction(in.loudFrames, fref);
    m.jerk = m5 + 2 * m4;
    return m;
}

bool FluencyJudge::judge(const Input& in, SignalVerdicts& v) {
    bool uneven = false;
    // A fluency of 1 is final: nothing is measured and the result is false.
    if (v.fluency != 1) {
        const Measures m = measure(in);
        const int32_t P = in.meta.phoneCount;
        // g is 34406 at 8 phones and falls by 983 per further phone down to 27853, so longer
        // sentences get tighter limits; at 8 phones the jerk limit is 55036.
        const int32_t g = std::clamp(34406 - 983 * (P - 8), 27853, 39322);
        if (m.jerk > (g * 1638 >> 10) || m.extra > (g * 663 >> 10) || m.ratio > (g * 1536 >> 10) ||
            m.loud > (g * 819 >> 10) || in.flaggedPhones >= in.heldLimit)
            v.fluency = 2;
        if (in.flaggedPhones >= in.heldLimit + 1) v.fluency = 1;
        uneven = m.jerk > 819 || m.extra > 256 || m.ratio > 1126;
        int32_t low = 0;
        for (int32_t i = 1; i <= P; ++i) low += in.phoneScores[i] < 63488 ? 1 : 0;
        if (m.jerk > 36000 || m.extra > 26208 || m.ratio > 58976 || m.loud > 32768 ||
            low > std::max(P / 2, 3) || in.alignment.silenceShortage)
            v.fluency = 1;
    }
    if (v.fluency == 2 && v.noise == 1) v.noise = 2;
    return uneven;
}

}  // namespace assess
