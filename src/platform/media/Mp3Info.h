#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace media {

/// The playing time of an MPEG layer III file, from its frame headers: the frame count of a
/// Xing/Info tag (less the encoder delay and padding of a LAME tag) when there is one,
/// otherwise the sum of the frames found. A leading ID3v2 tag is skipped.
class Mp3Info {
public:
    /// Nothing when the bytes hold no layer III frame.
    static std::optional<double> duration(std::string_view bytes);
    /// Nothing as well when the file cannot be read or is larger than `kMaxFileBytes`.
    static std::optional<double> durationOfFile(const std::filesystem::path& path);

    static constexpr std::uintmax_t kMaxFileBytes = 256ull * 1024 * 1024;
};

} // namespace media
