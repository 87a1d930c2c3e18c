/*
 * Turns a Qt video frame into a separately owned, tightly packed pixel buffer, so the result
 * outlives both the frame and the intermediate image.
 */
#include "host/qt/media/VideoFrameBgra.h"

#include <QImage>
#include <cstring>

namespace qthost {

std::shared_ptr<const media::CameraFrame> toBgra(const QVideoFrame& video)
{
    // ARGB32 words are stored B, G, R, A in memory on little-endian machines.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "BGRA conversion assumes a little-endian machine");
    const QImage image = video.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return nullptr;
    auto frame = std::make_shared<media::CameraFrame>();
    frame->width = image.width();
    frame->height = image.height();
    frame->bytesPerRow = image.width() * 4;
    frame->pixels.resize(std::size_t(frame->bytesPerRow) * std::size_t(frame->height));
    // Rows are copied one by one because the image's own stride may differ from width * 4, while
    // the target rows have no padding between them.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(frame->pixels.data() + std::size_t(y) * std::size_t(frame->bytesPerRow), image.constScanLine(y),
                    std::size_t(frame->bytesPerRow));
    return frame;
}

} // namespace qthost
