#include "platform/media/PcmAudio.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace media {

std::size_t PcmAudio::frameCount() const
{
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
    const auto ch = std::size_t(channels);
    out.samples.resize(outFrames * ch);
    for (std::size_t f = 0; f < outFrames; ++f) {
        const double pos = double(f) * step;
        const auto i = std::min(std::size_t(pos), frames - 1);
        const auto j = std::min(i + 1, frames - 1);
        const double t = pos - double(i);
        for (std::size_t c = 0; c < ch; ++c) {
            const double v = samples[i * ch + c] * (1.0 - t) + samples[j * ch + c] * t;
            out.samples[f * ch + c] = std::int16_t(std::lround(v));
        }
    }
    return out;
}

PcmAudio PcmAudio::converted(int rate, int channelCount) const
{
    if (channelCount < 1)
        throw std::invalid_argument("channel count must be positive");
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
    const auto frames = std::size_t(std::max(0.0, std::round(seconds * sampleRate)));
    audio.samples.assign(frames * std::size_t(channels), 0);
    return audio;
}

} // namespace media
