#pragma once

#include "platform/media/PcmAudio.h"
#include "platform/media/WavInfo.h"

#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>
#include <string_view>

namespace media {

/// Reading and writing RIFF WAVE files of 16-bit linear PCM (plain or extensible format tag).
/// Headers are checked: chunk lengths must lie inside the file, the format must be 16-bit PCM
/// with 1 to 8 channels at 1 to 384000 Hz and consistent block and byte rates, and files
/// above `kMaxFileBytes` are refused. Every failure throws `MediaError` with the reason.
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
