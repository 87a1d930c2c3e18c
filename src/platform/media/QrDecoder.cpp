/*
 * Finds QR codes by turning the wanted part of a BGRA frame into grey and running zbar's scanner
 * over it. Both frame overloads end in the grey one: the whole-frame call passes a default region,
 * the region call checks the buffer, turns fractions into pixel spans and crops while converting.
 * The scanner handle is made once and reused by each decode.
 */
#include "platform/media/QrDecoder.h"

#include <zbar.h>

#include <algorithm>
#include <cmath>

namespace media {

namespace {

// Rows may be padded, so the stride may exceed four bytes a pixel; the conversion indexes without
// further checks and relies on this test.
bool holdsPixels(const CameraFrame& frame)
{
    return !frame.isEmpty() && frame.bytesPerRow >= frame.width * 4 &&
           frame.pixels.size() >= std::size_t(frame.bytesPerRow) * std::size_t(frame.height);
}

// The pixel columns or rows [first, end) that the fractions `from` and `from + size` of `extent` cover, within
// the picture.
struct Span {
    int first, end;
};
// Rounds outwards so that partly covered pixels are included: from 0.25, size 0.5 and extent 10
// give floor(2.5) = 2 and ceil(7.5) = 8, the span [2, 8). Clamping cuts off what lies outside the
// picture and may leave an empty span.
Span spanOf(double from, double size, int extent)
{
    const double scaled = static_cast<double>(extent);
    const auto clamp = [extent](double value) { return static_cast<int>(std::clamp(value, 0.0, double(extent))); };
    return {clamp(std::floor(from * scaled)), clamp(std::ceil((from + size) * scaled))};
}

// Luma (BT.601 weights) of premultiplied BGRA in the columns and rows given: transparent parts count as black.
std::vector<std::uint8_t> toGrey(const CameraFrame& frame, Span columns, Span rows)
{
    const int width = columns.end - columns.first;
    std::vector<std::uint8_t> grey(std::size_t(width) * std::size_t(rows.end - rows.first));
    for (int y = rows.first; y < rows.end; ++y) {
        const std::uint8_t* p = frame.pixels.data() + std::size_t(y) * std::size_t(frame.bytesPerRow) +
                                std::size_t(columns.first) * 4;
        std::uint8_t* out = grey.data() + std::size_t(y - rows.first) * std::size_t(width);
        // The weights add up to 256, so the shift divides by their sum and white (255, 255, 255)
        // stays 255.
        for (int x = 0; x < width; ++x, p += 4)
            out[x] = std::uint8_t((29 * p[0] + 150 * p[1] + 77 * p[2]) >> 8);
    }
    return grey;
}

} // namespace

struct QrDecoder::Scanner {
    Scanner() : scanner(zbar::zbar_image_scanner_create())
    {
        // Every symbology is switched off first, then QR alone is switched on; the reverse order
        // would disable it again.
        zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
        zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    }
    ~Scanner() { zbar::zbar_image_scanner_destroy(scanner); }

    zbar::zbar_image_scanner_t* scanner;
};

QrDecoder::QrDecoder() : scanner_(std::make_unique<Scanner>()) {}

QrDecoder::~QrDecoder() = default;

std::vector<std::string> QrDecoder::decode(const CameraFrame& frame)
{
    return decode(frame, NormalisedRect{});
}

std::vector<std::string> QrDecoder::decode(const CameraFrame& frame, const NormalisedRect& region)
{
    if (!holdsPixels(frame))
        return {};
    const Span columns = spanOf(region.x, region.width, frame.width);
    const Span rows = spanOf(region.y, region.height, frame.height);
    // A region outside the picture clamps to an empty span, which must not reach the conversion as
    // a width or height.
    if (columns.end <= columns.first || rows.end <= rows.first)
        return {};
    return decodeGrey(toGrey(frame, columns, rows), columns.end - columns.first, rows.end - rows.first);
}

std::vector<std::string> QrDecoder::decodeGrey(const std::vector<std::uint8_t>& grey, int width, int height)
{
    if (width <= 0 || height <= 0 || grey.size() < std::size_t(width) * std::size_t(height))
        return {};
    std::unique_ptr<zbar::zbar_image_t, void (*)(zbar::zbar_image_t*)> image(zbar::zbar_image_create(),
                                                                             zbar::zbar_image_destroy);
    zbar::zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image.get(), unsigned(width), unsigned(height));
    // With no cleanup handler zbar does not free the pixels; they stay the caller's and must live
    // until the scan is done.
    zbar::zbar_image_set_data(image.get(), grey.data(), std::size_t(width) * std::size_t(height), nullptr);
    std::vector<std::string> texts;
    if (zbar::zbar_scan_image(scanner_->scanner, image.get()) <= 0)
        return texts;
    for (auto* symbol = zbar::zbar_image_first_symbol(image.get()); symbol; symbol = zbar::zbar_symbol_next(symbol))
        if (zbar::zbar_symbol_get_type(symbol) == zbar::ZBAR_QRCODE)
            texts.emplace_back(zbar::zbar_symbol_get_data(symbol), zbar::zbar_symbol_get_data_length(symbol));
    return texts;
}

} // namespace media
