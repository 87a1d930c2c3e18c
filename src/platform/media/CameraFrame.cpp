/*
 * Packs one pixel's four bytes into an integer; x and y must lie inside the picture.
 */
#include "platform/media/CameraFrame.h"

namespace media {

std::uint32_t CameraFrame::argb(int x, int y) const
{
    const std::uint8_t* p = pixels.data() + std::size_t(y) * std::size_t(bytesPerRow) + std::size_t(x) * 4;
    return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

} // namespace media
