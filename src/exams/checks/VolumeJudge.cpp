/*
 * Judges a microphone test from its loudness points and maps the verdict to a screen text and a
 * spoken prompt. The tablet's limits are half the phone's.
 */
#include "exams/checks/VolumeJudge.h"

VolumeJudge::Thresholds VolumeJudge::thresholds(bool tablet)
{
    return tablet ? Thresholds{0.225, 0.05, 0.125} : Thresholds{0.45, 0.1, 0.25};
}

VolumeJudge::Verdict VolumeJudge::judge(const std::vector<double>& points, bool tablet)
{
    if (points.empty()) return Verdict::TooQuiet;
    const Thresholds limit = thresholds(tablet);
    int quiet = 0;
    int loud = 0;
    for (double point : points) {
        // One point is enough: a single 0.5 on a phone ends the loop, whatever was counted before.
        if (point > limit.noise) return Verdict::TooNoisy;
        if (point < limit.quiet) ++quiet;
        if (point > limit.loud) ++loud;
    }
    // Both are counts, not shares, so they depend on how many points come in. 960 quiet points
    // with 10 loud ones are TooQuiet; with 15 loud ones, Normal.
    return quiet >= kQuietCount && loud <= kLoudCount ? Verdict::TooQuiet : Verdict::Normal;
}

std::string VolumeJudge::text(Verdict verdict)
{
    switch (verdict) {
    case Verdict::TooQuiet: return "声音太小";
    case Verdict::TooNoisy: return "噪音太大";
    case Verdict::Normal: break;
    }
    return "声音正常";
}

std::string VolumeJudge::promptFile(Verdict verdict)
{
    switch (verdict) {
    case Verdict::TooQuiet: return "wavpath/small.mp3";
    case Verdict::TooNoisy: return "wavpath/noisy.mp3";
    case Verdict::Normal: break;
    }
    return "wavpath/normal.mp3";
}
