#pragma once

#include "platform/ui/ImageCodec.h"

#include <QImage>

namespace qthost {

// The kit's picture codec on QImage: PNG, JPEG, GIF and BMP in, JPEG and PNG out.
class QtImageCodec : public ui::ImageCodec {
public:
    std::optional<ui::Bitmap> decode(std::string_view bytes) const override;
    std::string encodeJpeg(const ui::Bitmap& bitmap, double quality) const override;
    std::string encodePng(const ui::Bitmap& bitmap) const override;

    // A QImage sharing nothing with the bitmap.
    static QImage toQImage(const ui::Bitmap& bitmap);

private:
    static std::string encode(const ui::Bitmap& bitmap, const char* format, int quality);
};

} // namespace qthost
