#pragma once

#include "platform/media/CameraFrame.h"

#include <filesystem>
#include <optional>

namespace media {

/// Decodes a picture file (JPEG, PNG, GIF or BMP) into a BGRA camera frame.
class FrameDecoder {
public:
    /// Nothing when the file is missing, not a picture, or larger than `kMaxPixels`.
    static std::optional<CameraFrame> decodeFile(const std::filesystem::path& path);

    static constexpr long kMaxPixels = 40L * 1000 * 1000;
};

} // namespace media
