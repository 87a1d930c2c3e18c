/*
 * Reduces a WAV file to a short list of loudness levels. points does the calculation and is
 * static, so the background job that request queues uses no member of the reader; its result is
 * posted to the main loop for delivery.
 */
#include "exams/checks/WaveformReader.h"

#include "platform/foundation/RunLoop.h"
#include "platform/media/MediaError.h"
#include "platform/media/WavFile.h"

#include <algorithm>
#include <cmath>

WaveformReader::Points WaveformReader::points(const std::filesystem::path& wavFile)
{
    media::PcmAudio audio;
    try {
        audio = media::WavFile::read(wavFile);
    } catch (const media::MediaError&) {
        return {};
    }
    // At least 1, so a channel count of zero cannot cause a division by zero.
    const std::size_t channels = static_cast<std::size_t>(std::max(audio.channels, 1));
    const std::size_t frames = audio.samples.size() / channels;
    // Never more slices than frames, so each slice holds at least one frame and the mean below
    // never divides by zero.
    const std::size_t slices = std::min(frames, kPoints);
    Points levels;
    levels.reserve(slices);
    for (std::size_t slice = 0; slice < slices; ++slice) {
        // Neighbouring slices share a boundary, so no frame is lost or counted twice: 2500 frames
        // in 1024 slices start 0-2, 2-4, 4-7.
        const std::size_t from = slice * frames / slices;
        const std::size_t to = (slice + 1) * frames / slices;
        double sum = 0;
        for (std::size_t frame = from; frame < to; ++frame) {
            // Steps over the other channels and scales 16-bit samples, so -32768 becomes -1.
            const double sample = audio.samples[frame * channels] / 32768.0;
            sum += sample * sample;
        }
        levels.push_back(std::sqrt(sum / static_cast<double>(to - from)));
    }
    return levels;
}

void WaveformReader::request(std::filesystem::path wavFile, std::function<void(Points)> done)
{
    std::weak_ptr<bool> alive = alive_;
    std::shared_ptr<fnd::RunLoop> main = fnd::RunLoop::main();
    queue_.addOperation([file = std::move(wavFile), done = std::move(done), alive, main]() mutable {
        Points levels = points(file);
        main->post([done = std::move(done), levels = std::move(levels), alive]() mutable {
            // Checked on the main loop just before delivery, as the reader may have gone while the
            // job ran.
            if (alive.lock()) done(std::move(levels));
        });
    });
}
