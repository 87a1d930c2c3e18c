#pragma once

#include "platform/media/PcmAudio.h"
#include "platform/media/WavInfo.h"

#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>
#include <string_view>

namespace media {

/// Reading RIFF WAVE files of linear PCM (8-bit unsigned, 16, 24 or 32-bit) or floating point
/// (32 or 64-bit), plain or extensible format tag, into 16-bit samples; writing 16-bit PCM.
/// Headers are checked: chunk lengths must lie inside the file, the format must be one of those
/// with 1 to 8 channels at 1 to 384000 Hz and consistent block and byte rates, and empty files
/// and files above `kMaxFileBytes` are refused. Every failure throws `MediaError` with the reason.
class WavFile {
public:
    static constexpr std::uint64_t kMaxFileBytes = 512ull * 1024 * 1024;

    /// The header of the file at `path`, without reading the samples.
    static WavInfo readInfo(const std::filesystem::path& path);
    static PcmAudio read(const std::filesystem::path& path);
    /// The same checks on a file held in memory.
    static PcmAudio parse(std::string_view bytes);

    /// The file's bytes: a 44-byte header and the samples.
    static std::string encode(const PcmAudio& audio);
    /// Writes atomically (temporary file and rename).
    static void write(const std::filesystem::path& path, const PcmAudio& audio);

private:
    static WavInfo parseHeader(std::istream& in, std::uint64_t fileBytes);
    static PcmAudio readSamples(std::istream& in, const WavInfo& info);
};

} // namespace media
