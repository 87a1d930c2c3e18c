#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace media {

/// Peak and average (RMS) power per channel in decibels of full scale, -160 for silence,
/// over the samples fed since the last `update`.
class LevelMeter {
public:
    static constexpr float kSilence = -160.0f;

    explicit LevelMeter(int channels = 1);

    /// Interleaved 16-bit samples as they are captured.
    void feed(std::span<const std::int16_t> samples);
    /// Takes the levels of the samples fed since the previous update; with none fed the
    /// levels stay as they were.
    void update();
    float peakPower(int channel) const;
    float averagePower(int channel) const;
    void reset();

private:
    int channels_;
    std::vector<double> sumSquares_;
    std::vector<int> peak_;
    std::size_t count_ = 0;  // frames fed since the last update
    std::size_t next_ = 0;   // channel of the next sample fed
    std::vector<float> peakDb_;
    std::vector<float> averageDb_;
};

} // namespace media
