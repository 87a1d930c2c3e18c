/*
 * Imitates a recorder by letting clock time decide how much of a supplied sound counts as
 * recorded. The sound is converted to the recorder's format once, at construction, so later steps
 * can use frame positions directly. Starting and pausing build up the elapsed time, metering feeds
 * the frames passed since its last call, and finishing writes the file.
 */
#include "platform/media/SuppliedSoundRecorder.h"

#include "platform/media/MediaError.h"
#include "platform/media/WavFile.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace media {

SuppliedSoundRecorder::SuppliedSoundRecorder(std::string path, RecorderSettings settings, const PcmAudio& source,
                                             bool available, std::shared_ptr<fnd::RunLoop> loop)
    : AudioRecorder(std::move(path), settings),
      source_(source.converted(settings.sampleRate, settings.channels)),
      available_(available),
      loop_(loop)
{
}

SuppliedSoundRecorder::~SuppliedSoundRecorder() = default;

double SuppliedSoundRecorder::now() const
{
    auto loop = loop_.lock();
    return loop ? fnd::toSeconds(loop->clock()->monotonicNow().time_since_epoch()) : 0.0;
}

double SuppliedSoundRecorder::currentTime() const
{
    // Earlier stretches plus the running one: 2 s before a pause and 1.5 s since the restart give
    // 3.5.
    return recorded_ + (capturing_ ? now() - startedAt_ : 0.0);
}

std::size_t SuppliedSoundRecorder::framesUpTo(double seconds) const
{
    return std::size_t(std::llround(seconds * settings().sampleRate));
}

bool SuppliedSoundRecorder::startCapture()
{
    if (!available_ || !settings().isValid())
        return false;
    // Only a fresh recording rewinds the meter; a resumed one goes on from the frame it had
    // reached.
    if (recorded_ == 0.0)
        metered_ = 0;
    capturing_ = true;
    startedAt_ = now();
    return true;
}

void SuppliedSoundRecorder::pauseCapture()
{
    // The time must be taken while `capturing_` is still true, or the running stretch would be
    // lost.
    recorded_ = currentTime();
    capturing_ = false;
}

void SuppliedSoundRecorder::captureForMeters()
{
    const auto channels = std::size_t(settings().channels);
    const std::size_t upTo = std::min(framesUpTo(currentTime()), source_.frameCount());
    // Samples are interleaved, so frame positions are multiplied by the channel count.
    if (upTo > metered_)
        meter().feed(std::span(source_.samples).subspan(metered_ * channels, (upTo - metered_) * channels));
    else if (framesUpTo(currentTime()) > metered_)
        meter().feed(std::vector<std::int16_t>(channels, 0));  // past the source: silence
    metered_ = std::max(metered_, upTo);
}

bool SuppliedSoundRecorder::finishCapture()
{
    const double seconds = currentTime();
    capturing_ = false;
    recorded_ = 0.0;
    // The silence sets the file's length; the source then overwrites its beginning, cut off if it
    // is longer.
    PcmAudio out = PcmAudio::silence(settings().sampleRate, settings().channels, seconds);
    const std::size_t copy = std::min(out.samples.size(), source_.samples.size());
    std::copy_n(source_.samples.begin(), copy, out.samples.begin());
    try {
        WavFile::write(path(), out);
        return true;
    } catch (const MediaError&) {
        return false;
    }
}

} // namespace media
