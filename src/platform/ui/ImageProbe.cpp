/*
 * Finds the pixel size of PNG, JPEG or GIF data from header fields alone. Each format's reader
 * checks its own signature and returns nullopt for foreign data, so pixelSize can simply try them
 * in turn. The byte helpers do not check bounds; the readers must test the length before calling
 * them.
 */
#include "platform/ui/ImageProbe.h"

#include <cstdint>

namespace ui {

namespace {
std::uint32_t bigEndian(std::string_view b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}
std::uint32_t littleEndian16(std::string_view b, std::size_t at)
{
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}
std::optional<Size> positive(std::uint32_t w, std::uint32_t h)
{
    if (w == 0 || h == 0) return std::nullopt;
    return Size{double(w), double(h)};
}
} // namespace

std::optional<Size> ImageProbe::pixelSize(std::string_view bytes)
{
    if (auto s = png(bytes)) return s;
    if (auto s = jpeg(bytes)) return s;
    return gif(bytes);
}

std::optional<Size> ImageProbe::png(std::string_view b)
{
    static constexpr std::string_view signature("\x89PNG\r\n\x1a\n", 8);
    // 33 bytes are the signature (8) plus a whole IHDR chunk: length 4, type 4, data 13, checksum
    // 4.
    if (b.size() < 33 || b.substr(0, 8) != signature || b.substr(12, 4) != "IHDR" || bigEndian(b, 8, 4) != 13)
        return std::nullopt;
    return positive(bigEndian(b, 16, 4), bigEndian(b, 20, 4));
}

std::optional<Size> ImageProbe::jpeg(std::string_view b)
{
    if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xFF || static_cast<unsigned char>(b[1]) != 0xD8)
        return std::nullopt;
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[at]) != 0xFF) return std::nullopt;
        const unsigned marker = static_cast<unsigned char>(b[at + 1]);
        const std::size_t length = bigEndian(b, at + 2, 2);
        // The length counts its own two bytes but not the marker, so less than 2 is malformed. A
        // segment at 2 with length 16 puts the next marker at 20.
        if (length < 2) return std::nullopt;
        // C0 to CF are frame headers except C4, C8 and CC, which carry no picture size.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > b.size()) return std::nullopt;
            // A JPEG frame stores the height before the width, after one byte of sample precision.
            return positive(bigEndian(b, at + 7, 2), bigEndian(b, at + 5, 2));
        }
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<Size> ImageProbe::gif(std::string_view b)
{
    if (b.size() < 10 || (b.substr(0, 6) != "GIF87a" && b.substr(0, 6) != "GIF89a")) return std::nullopt;
    return positive(littleEndian16(b, 6), littleEndian16(b, 8));
}

} // namespace ui
