#pragma once

#include "platform/ui/ImageCodec.h"

#include <QImage>

namespace qthost {

// The kit's picture codec on QImage: PNG, JPEG, GIF and BMP in, JPEG and PNG out.
class QtImageCodec : public ui::ImageCodec {
public:
    std::optional<ui::Bitmap> decode(std::string_view bytes) const override;
    // Read through QImageReader at the scaled size: PNG and JPEG are scaled while read, so a picture over Qt's
    // image allocation limit whole (128 MB, some 5800 pixels square) still reads.
    Fitted decodeFitting(std::string_view bytes, int longestSide, std::int64_t maxPixels) const override;
    std::string encodeJpeg(const ui::Bitmap& bitmap, double quality) const override;
    std::string encodePng(const ui::Bitmap& bitmap) const override;

    // A QImage sharing nothing with the bitmap.
    static QImage toQImage(const ui::Bitmap& bitmap);

private:
    static ui::Bitmap bitmapOf(const QImage& image);
    static std::string encode(const ui::Bitmap& bitmap, const char* format, int quality);
};

} // namespace qthost
