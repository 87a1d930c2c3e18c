/*
 * Turns a stopped WAV recording into the compressed file that goes into the result zip. convert
 * builds the entry name first, then trims the recording in place with cutTo, then encodes it to
 * AMR or MP3 as the target's type asks. The order matters: a refused name returns before any file
 * is touched, and both encoders read the trimmed WAV.
 */
#include "exams/answers/RecordingConversion.h"

#include "platform/foundation/Log.h"
#include "platform/media/AmrEncoder.h"
#include "platform/media/Mp3Encoder.h"
#include "platform/media/WavFile.h"

#include <cmath>
#include <exception>

namespace fs = std::filesystem;

namespace exams {
namespace {

constexpr const char* kLogTag = "RecordingConversion";

// Cuts the WAV at `path` to its first `seconds` when it holds more; a file that cannot be read is left to
// the conversion, which tells it.
void cutTo(const fs::path& path, double seconds)
{
    if (seconds <= 0) return;
    try {
        media::PcmAudio audio = media::WavFile::read(path);
        // Rounds to the nearest frame, so a product a hair under a whole number loses none: 2.5 s
        // at 16000 Hz keeps 40000 frames.
        const auto frames = static_cast<std::size_t>(std::llround(seconds * audio.sampleRate));
        if (audio.frameCount() <= frames) return;
        // Samples of all channels lie in one array, so the frame count is multiplied by the
        // channels: 40000 stereo frames are 80000 samples.
        audio.samples.resize(frames * static_cast<std::size_t>(audio.channels));
        media::WavFile::write(path, audio);
    } catch (const std::exception& failure) {
        fnd::Log::error(kLogTag, std::string("A recording could not be cut to its window: ") + failure.what());
    }
}

} // namespace

std::optional<ConvertedRecording> RecordingConversion::convert(const StoppedRecording& recording,
                                                               const fs::path& documents, std::int64_t now) {
    const auto name = RecordingNames::entryName(recording.target, recording.group, recording.owner, now);
    if (!name) {
        fnd::Log::error(kLogTag, "A recording name holds a text that is no plain name");
        return std::nullopt;
    }
    // The file starts without an extension; each branch below appends its own as plain text.
    ConvertedRecording converted{*name, documents / RecordingNames::percentEscaped(recording.target.baseName), false};
    std::error_code error;
    cutTo(recording.target.path, recording.seconds);
    if (recording.target.toAmr()) {
        converted.file += ".amr";
        try {
            media::AmrEncoder().encodeFile(recording.target.path, converted.file);
        } catch (const std::exception&) {
            fnd::Log::error(kLogTag, "wav转amr失败");
            return std::nullopt;
        }
        if (!fs::remove(recording.target.path, error)) return converted;
        // Per-item recordings need both tests: with 6 row records the last one has eventIndex 5,
        // and it must fall in the group whose index equals groupCount.
        converted.lastOfTest = recording.currentGroupIndex == recording.groupCount &&
                               recording.eventIndex == recording.rowRecords - 1;
        return converted;
    }
    converted.file += ".mp3";
    fnd::Log::info(kLogTag, "Converting a group recording to MP3");
    // An MP3 left from an earlier conversion goes first, so a failed encoding cannot pass the old
    // sound off under the new entry name.
    fs::remove(converted.file, error);
    try {
        media::Mp3Encoder(media::Mp3Encoder::testAnswerSettings()).encodeFile(recording.target.path, converted.file);
    } catch (const std::exception& failure) {
        fnd::Log::error(kLogTag, std::string("MP3 conversion failed: ") + failure.what());
    }
    converted.lastOfTest = recording.currentGroupIndex == recording.groupCount;
    return converted;
}

} // namespace exams
