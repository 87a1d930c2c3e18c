/*
 * Measures loudness per channel of interleaved 16-bit audio. feed gathers a sum of squares and a
 * peak for each channel, update turns them into decibels and clears them, and the two getters read
 * the stored results, so levels change only when update or reset runs. The getters answer kSilence
 * for a channel out of range.
 */
#include "platform/media/LevelMeter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace media {

namespace {

float toDecibels(double level)
{
    if (level <= 0.0)
        return LevelMeter::kSilence;
    return std::max(LevelMeter::kSilence, float(20.0 * std::log10(level)));
}

} // namespace

LevelMeter::LevelMeter(int channels) : channels_(std::max(1, channels))
{
    reset();
}

void LevelMeter::feed(std::span<const std::int16_t> samples)
{
    for (std::int16_t s : samples) {
        sumSquares_[next_] += double(s) * double(s);
        // Widened to int first, so -32768 yields 32768 and reads as 0 dB; a peak of 16384 gives 20
        // * log10(0.5), about -6 dB.
        peak_[next_] = std::max(peak_[next_], std::abs(int(s)));
        // next_ outlives the call, so a buffer may end in the middle of a frame.
        if (++next_ == std::size_t(channels_)) {
            next_ = 0;
            ++count_;
        }
    }
}

void LevelMeter::update()
{
    if (count_ == 0)
        return;
    for (std::size_t c = 0; c < std::size_t(channels_); ++c) {
        peakDb_[c] = toDecibels(peak_[c] / 32768.0);
        averageDb_[c] = toDecibels(std::sqrt(sumSquares_[c] / double(count_)) / 32768.0);
        sumSquares_[c] = 0.0;
        peak_[c] = 0;
    }
    count_ = 0;
}

float LevelMeter::peakPower(int channel) const
{
    return channel >= 0 && channel < channels_ ? peakDb_[std::size_t(channel)] : kSilence;
}

float LevelMeter::averagePower(int channel) const
{
    return channel >= 0 && channel < channels_ ? averageDb_[std::size_t(channel)] : kSilence;
}

void LevelMeter::reset()
{
    const auto n = std::size_t(channels_);
    sumSquares_.assign(n, 0.0);
    peak_.assign(n, 0);
    peakDb_.assign(n, kSilence);
    averageDb_.assign(n, kSilence);
    count_ = 0;
    next_ = 0;
}

} // namespace media
