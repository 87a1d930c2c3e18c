/*
 * Shrinks a picture by averaging square blocks of pixels, each channel separately, which suits
 * premultiplied colours.
 */
#include "platform/ui/Bitmap.h"

#include <algorithm>

namespace ui {

Bitmap Bitmap::shrunk(int longestSide) const
{
    const int longer = std::max(width, height);
    // Rounded up so the limit holds: 1000 pixels with a limit of 300 give step 4 and 250 pixels.
    const int step = (longer + longestSide - 1) / std::max(1, longestSide);
    if (step <= 1) return *this;
    // Rounded down, so 10 columns at step 4 give 2 and drop the last two; a side shorter than the
    // step still yields one pixel.
    Bitmap out{std::max(1, width / step), std::max(1, height / step), {}};
    out.bgra.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // The block of the source, cut at its edges (a side shorter than the step).
            const int right = std::min(width, (x + 1) * step), bottom = std::min(height, (y + 1) * step);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y * step; sy < bottom; ++sy)
                for (int sx = x * step; sx < right; ++sx) {
                    const std::size_t at = offset(sx, sy);
                    for (int c = 0; c < 4; ++c) sum[c] += bgra[at + c];
                }
            const unsigned count = unsigned((right - x * step) * (bottom - y * step));
            const std::size_t to = out.offset(x, y);
            for (int c = 0; c < 4; ++c) out.bgra[to + c] = static_cast<std::uint8_t>(sum[c] / count);
        }
    return out;
}

} // namespace ui
