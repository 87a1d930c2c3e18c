/*
 * Converts 16-bit PCM between rates and channel counts, each method returning a new PcmAudio and
 * leaving its source unchanged. converted chains the others: mix to mono, resample, then copy the
 * result to every channel. Resampling weighs the input samples around each output position with a
 * windowed sinc, whose width grows as the target rate falls.
 */
#include "platform/media/PcmAudio.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace media {

namespace {
constexpr double kPassedBand = 0.95;
constexpr double kKernelZeroCrossings = 24;
constexpr double kKaiserBeta = 8.6;

// The zeroth-order modified Bessel function of the first kind, for the Kaiser window.
double besselI0(double x)
{
    // Each term is the previous one times (x / 2k) squared; the sum stops once a term no longer
    // matters at 1e-12 of the total, or after 39 terms.
    double sum = 1, term = 1;
    for (int k = 1; k < 40 && term > 1e-12 * sum; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

// The weight of an input sample `distance` samples away: a low-pass of `cutoff` (a fraction of the input
// rate) shaped by a Kaiser window `reach` samples wide on each side.
double windowedSinc(double distance, double cutoff, double reach)
{
    const double r = distance / reach;
    // Also keeps the square root below from going negative.
    if (std::abs(r) >= 1)
        return 0;
    const double x = 2 * cutoff * distance;
    const double sinc = std::abs(x) < 1e-12 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
    // The factor 2 * cutoff makes the weights add up to about 1, which preserves the level.
    return 2 * cutoff * sinc * besselI0(kKaiserBeta * std::sqrt(1 - r * r)) / besselI0(kKaiserBeta);
}
} // namespace

std::size_t PcmAudio::frameCount() const
{
    // An incomplete last frame is not counted: 5 samples in 2 channels are 2 frames.
    return channels > 0 ? samples.size() / std::size_t(channels) : 0;
}

double PcmAudio::duration() const
{
    return sampleRate > 0 ? double(frameCount()) / sampleRate : 0.0;
}

PcmAudio PcmAudio::mixedToMono() const
{
    if (channels == 1)
        return *this;
    PcmAudio mono{sampleRate, 1, {}};
    const std::size_t frames = frameCount();
    mono.samples.reserve(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        // Wider than 16 bits, since 30000 + 30000 would overflow a sample; the average, 30000,
        // fits again.
        long sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += samples[f * std::size_t(channels) + std::size_t(c)];
        mono.samples.push_back(std::int16_t(sum / channels));
    }
    return mono;
}

PcmAudio PcmAudio::resampled(int rate) const
{
    if (rate <= 0)
        throw std::invalid_argument("sample rate must be positive");
    if (rate == sampleRate)
        return *this;
    PcmAudio out{rate, channels, {}};
    const std::size_t frames = frameCount();
    if (frames == 0)
        return out;
    const auto outFrames = std::size_t(std::llround(double(frames) * rate / sampleRate));
    const double step = double(sampleRate) / rate;
    // The cut-off as a fraction of the input rate: 95% of the lower rate's half.
    const double cutoff = kPassedBand * 0.5 * std::min(1.0, double(rate) / sampleRate);
    // From 44100 to 8000 Hz the cut-off is about 0.086 and the reach about 139 samples; going up
    // in rate it is about 25.
    const double reach = kKernelZeroCrossings / (2 * cutoff); // input samples on each side
    const auto ch = std::size_t(channels);
    out.samples.resize(outFrames * ch);
    std::vector<double> weights;
    for (std::size_t f = 0; f < outFrames; ++f) {
        const double pos = double(f) * step;
        // Clipped to the existing frames, so whatever lies before the start or after the end
        // counts as silence.
        const auto first = std::max<long long>(0, std::llround(std::ceil(pos - reach)));
        const auto last = std::min<long long>(static_cast<long long>(frames) - 1, std::llround(std::floor(pos + reach)));
        weights.clear();
        // The weights depend only on the position, so they are computed once per output frame and
        // shared by all channels.
        for (long long i = first; i <= last; ++i)
            weights.push_back(windowedSinc(double(i) - pos, cutoff, reach));
        for (std::size_t c = 0; c < ch; ++c) {
            double v = 0;
            for (long long i = first; i <= last; ++i)
                v += weights[std::size_t(i - first)] * samples[std::size_t(i) * ch + c];
            // The filter can overshoot near loud peaks; without the clamp the narrowing would wrap
            // to the opposite sign.
            out.samples[f * ch + c] = std::int16_t(std::clamp(std::lround(v), -32768L, 32767L));
        }
    }
    return out;
}

PcmAudio PcmAudio::converted(int rate, int channelCount) const
{
    if (channelCount < 1)
        throw std::invalid_argument("channel count must be positive");
    // Tested first, so audio already in the wanted format keeps its separate channels. Any other
    // conversion passes through mono, even when only the rate changes.
    if (rate == sampleRate && channelCount == channels)
        return *this;
    const PcmAudio mono = mixedToMono().resampled(rate);
    if (channelCount == 1)
        return mono;
    PcmAudio out{rate, channelCount, {}};
    out.samples.reserve(mono.samples.size() * std::size_t(channelCount));
    for (std::int16_t s : mono.samples)
        out.samples.insert(out.samples.end(), std::size_t(channelCount), s);
    return out;
}

PcmAudio PcmAudio::silence(int sampleRate, int channels, double seconds)
{
    PcmAudio audio{sampleRate, channels, {}};
    // 0.5 seconds at 8000 Hz give 4000 frames; a negative duration gives none.
    const auto frames = std::size_t(std::max(0.0, std::round(seconds * sampleRate)));
    audio.samples.assign(frames * std::size_t(channels), 0);
    return audio;
}

} // namespace media
