#pragma once

#include <string>
#include <vector>

// The microphone check's verdict on a recording's loudness outline (see WaveformReader). Thresholds on the
// 0..1 level scale, by the device's idiom:
//   phone   noise 0.45,  quiet 0.1,  loud 0.25
//   tablet  noise 0.225, quiet 0.05, loud 0.125
// Any point above the noise threshold is TooNoisy. Otherwise the points below the quiet threshold and those
// above the loud one are counted (a point on a threshold counts as neither): at least 951 quiet with at most 14
// loud is TooQuiet, anything else Normal. No points at all (an empty or unreadable recording) is TooQuiet, so
// a dead microphone never passes.
class VolumeJudge {
public:
    enum class Verdict { TooQuiet, TooNoisy, Normal };
    struct Thresholds {
        double noise, quiet, loud;
    };
    static constexpr int kQuietCount = 951;
    static constexpr int kLoudCount = 14;

    static Thresholds thresholds(bool tablet);
    static Verdict judge(const std::vector<double>& points, bool tablet);

    // "声音太小", "噪音太大" or "声音正常".
    static std::string text(Verdict verdict);
    // The spoken prompt below the resource folder: "wavpath/small.mp3", "wavpath/noisy.mp3", "wavpath/normal.mp3".
    static std::string promptFile(Verdict verdict);
};
