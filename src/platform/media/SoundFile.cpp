/*
 * Gives a sound file's playing time, choosing the reader by the lower-cased extension. Failures
 * come back as an empty result with an optional reason, including the `MediaError` thrown by the
 * WAV reader, which is caught here.
 */
#include "platform/media/SoundFile.h"

#include "platform/media/MediaError.h"
#include "platform/media/Mp3Info.h"
#include "platform/media/WavFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace media {

namespace {

std::optional<double> refuse(std::string* error, std::string reason)
{
    if (error)
        *error = std::move(reason);
    return std::nullopt;
}

} // namespace

std::optional<double> SoundFile::probeDuration(const std::string& path, std::string* error)
{
    // With an error code, a failed lookup counts as no file instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return refuse(error, "no sound file at " + path);
    std::string ext = std::filesystem::path(path).extension().string();
    // The lambda takes `unsigned char` because `tolower` is undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".wav") {
        try {
            return WavFile::readInfo(path).duration();
        } catch (const MediaError& e) {
            return refuse(error, e.what());
        }
    }
    if (ext == ".mp3") {
        if (auto seconds = Mp3Info::durationOfFile(path))
            return seconds;
        return refuse(error, "not an MP3 file: " + path);
    }
    return 0.0;
}

} // namespace media
