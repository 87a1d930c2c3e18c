/*
 * Turns encoded picture bytes into the kit's premultiplied bitmaps and back through QImage. Both
 * decoders end in bitmapOf, which copies the pixels out, and both encoders share encode, which
 * goes through toQImage. Failure shows as an empty result, and nothing is kept between calls.
 */
#include "host/qt/QtImageCodec.h"

#include "platform/media/PictureDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <algorithm>
#include <cstring>
#include <limits>

namespace qthost {

std::optional<ui::Bitmap> QtImageCodec::decode(std::string_view bytes) const
{
    QImage image;
    if (bytes.empty() || !image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size())))
        return std::nullopt;
    return bitmapOf(image);
}

ui::ImageCodec::Fitted QtImageCodec::decodeFitting(std::string_view bytes, int longestSide, std::int64_t maxPixels) const
{
    if (bytes.empty() || bytes.size() > std::size_t(std::numeric_limits<int>::max())) return {};
    // The size its header states, read by our own parser: Qt's reader gives none for a picture past its limit.
    if (const auto stated = media::PictureDecoder::size(bytes);
        stated && std::int64_t(stated->width) * stated->height > maxPixels)
        return {std::nullopt, true};
    // Wraps the caller's bytes without copying, so they must stay alive until the read below is
    // done.
    QByteArray data = QByteArray::fromRawData(bytes.data(), int(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return {};
    // Catches an oversized picture whose size the parser above could not state.
    if (qint64(size.width()) * size.height() > maxPixels) return {std::nullopt, true};
    // Must be set before the read. With a longest side of 1000, 4000x3000 is read as 1000x750; a
    // 5000x2 strip would round to a height of 0, hence the minimum of 1.
    if (std::max(size.width(), size.height()) > longestSide)
        reader.setScaledSize(size.scaled(longestSide, longestSide, Qt::KeepAspectRatio).expandedTo({1, 1}));
    QImage image;
    if (!reader.read(&image)) return {};
    return {bitmapOf(image)};
}

ui::Bitmap QtImageCodec::bitmapOf(const QImage& image)
{
    // Premultiplied ARGB32 is stored as B, G, R, A bytes on little-endian machines.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ui::Bitmap bitmap{argb.width(), argb.height(), {}};
    bitmap.bgra.resize(std::size_t(argb.width()) * argb.height() * 4);
    for (int y = 0; y < argb.height(); ++y)
        std::memcpy(bitmap.bgra.data() + bitmap.offset(0, y), argb.constScanLine(y), std::size_t(argb.width()) * 4);
    return bitmap;
}

QImage QtImageCodec::toQImage(const ui::Bitmap& bitmap)
{
    QImage image(bitmap.width, bitmap.height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < bitmap.height; ++y)
        std::memcpy(image.scanLine(y), bitmap.bgra.data() + bitmap.offset(0, y), std::size_t(bitmap.width) * 4);
    return image;
}

std::string QtImageCodec::encode(const ui::Bitmap& bitmap, const char* format, int quality)
{
    // The offset of the row after the last is the byte count the copy in toQImage reads, so a
    // shorter buffer is refused here.
    if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.bgra.size() < bitmap.offset(0, bitmap.height)) return {};
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!toQImage(bitmap).save(&buffer, format, quality)) return {};
    return out.toStdString();
}

std::string QtImageCodec::encodeJpeg(const ui::Bitmap& bitmap, double quality) const
{
    // Qt takes 0 to 100: 0.5 becomes 50, and 1.7 is clamped to 100.
    return encode(bitmap, "JPEG", int(std::clamp(quality, 0.0, 1.0) * 100));
}

// A quality of -1 asks Qt for its default.
std::string QtImageCodec::encodePng(const ui::Bitmap& bitmap) const { return encode(bitmap, "PNG", -1); }

} // namespace qthost
