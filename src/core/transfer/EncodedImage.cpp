#include "core/transfer/EncodedImage.h"

#include "platform/foundation/Log.h"

#include <fstream>
#include <iterator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
#define STBI_MAX_DIMENSIONS 16384
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <cstdint>
#include <limits>
#include <string_view>

namespace {

// Whether some JPEG Huffman table segment ("FF C4" anywhere, read as the decoder reads it) gives
// one table more than 256 codes. The decoder writes such a table past its arrays, so these files
// are refused before it sees them. Real pictures hold at most 256 codes per table.
bool hasOversizedHuffmanTable(std::string_view b)
{
    const auto byte = [&b](std::size_t at) { return at < b.size() ? static_cast<unsigned char>(b[at]) : 0u; };
    constexpr std::string_view kTableMarker("\xFF\xC4", 2);
    for (std::size_t marker = b.find(kTableMarker); marker != std::string_view::npos;
         marker = b.find(kTableMarker, marker + 1)) {
        std::size_t at = marker + 4;
        long left = static_cast<long>(byte(marker + 2) << 8 | byte(marker + 3)) - 2;
        while (left > 0 && at < b.size()) {
            unsigned codes = 0;
            for (std::size_t i = 1; i <= 16; ++i)
                codes += byte(at + i);
            if (codes > 256)
                return true;
            at += 17 + codes;
            left -= 17 + static_cast<long>(codes);
        }
    }
    return false;
}

// Whether a JPEG scan decodes with a Huffman table that no table segment before it defined. The
// decoder keeps its tables in memory it never clears, so such a scan reads whatever lay there
// (out of its arrays). Segments are walked in order; a scan's entropy-coded data runs to the next
// marker that is neither a stuffed byte nor a restart.
bool usesUndefinedHuffmanTable(std::string_view b)
{
    const auto byte = [&b](std::size_t at) { return at < b.size() ? static_cast<unsigned char>(b[at]) : 0u; };
    if (byte(0) != 0xFF || byte(1) != 0xD8)
        return false;
    bool defined[2][4] = {};
    std::size_t at = 2;
    while (at + 4 <= b.size() && byte(at) == 0xFF) {
        const unsigned marker = byte(at + 1);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD9)
            return false;
        const std::size_t length = byte(at + 2) << 8 | byte(at + 3);
        const std::size_t body = at + 4;
        if (marker == 0xC4) {
            for (std::size_t t = body; t + 17 <= at + 2 + length && t < b.size();) {
                const unsigned kind = byte(t) >> 4, slot = byte(t) & 15;
                if (kind <= 1 && slot <= 3)
                    defined[kind][slot] = true;
                unsigned codes = 0;
                for (std::size_t i = 1; i <= 16; ++i)
                    codes += byte(t + i);
                t += 17 + codes;
            }
        } else if (marker == 0xDA) {
            const unsigned components = byte(body);
            const unsigned spectralStart = byte(body + 1 + 2 * components);
            const unsigned spectralEnd = byte(body + 2 + 2 * components);
            for (unsigned c = 0; c < components; ++c) {
                const unsigned tables = byte(body + 2 + 2 * c);
                if ((spectralStart == 0 && !defined[0][(tables >> 4) & 3]) ||
                    (spectralEnd > 0 && !defined[1][tables & 3]))
                    return true;
            }
            at += 2 + length;
            while (at + 1 < b.size() &&
                   !(byte(at) == 0xFF && byte(at + 1) != 0x00 && (byte(at + 1) < 0xD0 || byte(at + 1) > 0xD7)))
                ++at;
            continue;
        }
        at += 2 + length;
    }
    return false;
}

// Whether a PNG names a chunk longer than the bytes that follow it. The decoder grows its buffer to a
// data chunk's stated length before reading it, so a few bytes could ask for gigabytes; a whole file
// never states more than it holds.
bool hasPngChunkBeyondTheEnd(std::string_view b)
{
    constexpr std::string_view kSignature("\x89PNG\r\n\x1A\n", 8);
    if (b.substr(0, kSignature.size()) != kSignature)
        return false;
    std::size_t at = kSignature.size();
    while (b.size() - at >= 8) {
        const auto byte = [&b, at](std::size_t i) { return std::uint64_t(static_cast<unsigned char>(b[at + i])); };
        const std::uint64_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        if (length + 12 > b.size() - at)
            return true;
        if (b.substr(at + 4, 4) == "IEND")
            return false;
        at += static_cast<std::size_t>(length) + 12;
    }
    return false;
}

}  // namespace

std::shared_ptr<const EncodedImage> EncodedImage::decode(std::string bytes)
{
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (hasOversizedHuffmanTable(bytes) || usesUndefinedHuffmanTable(bytes) || hasPngChunkBeyondTheEnd(bytes))
        return nullptr;
    // The size from the header first: a small file may claim a huge picture (a "picture bomb").
    if (!stbi_info_from_memory(data, size, &width, &height, &channels))
        return nullptr;
    if (static_cast<std::int64_t>(width) * height > kPixelBudget) {
        fnd::Log::warning("EncodedImage", "refusing a picture of " + std::to_string(width) + "x" +
                                              std::to_string(height) + " pixels, over the budget of " +
                                              std::to_string(kPixelBudget) + " pixels");
        return nullptr;
    }
    // A full decode, not only the header: a cut or damaged file must not pass as a picture.
    stbi_uc* pixels = stbi_load_from_memory(data, size, &width, &height, &channels, 0);
    if (!pixels)
        return nullptr;
    stbi_image_free(pixels);
    return std::make_shared<const EncodedImage>(std::move(bytes), width, height);
}

std::shared_ptr<const EncodedImage> EncodedImage::fromFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return in.bad() ? nullptr : decode(std::move(bytes));
}

EncodedImage::EncodedImage(std::string bytes, int width, int height)
    : bytes_(std::move(bytes)), width_(width), height_(height)
{
}
