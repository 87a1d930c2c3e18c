#pragma once

#include "platform/media/CameraFrame.h"
#include "platform/media/NormalisedRect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace media {

/// Reads the QR codes in a picture. One decoder belongs to one thread at a time; each
/// thread that decodes keeps its own.
class QrDecoder {
public:
    QrDecoder();
    ~QrDecoder();
    QrDecoder(const QrDecoder&) = delete;
    QrDecoder& operator=(const QrDecoder&) = delete;

    /// The texts of the QR codes seen in a BGRA picture; empty when there are none or the
    /// frame's pixel buffer is smaller than its size says.
    std::vector<std::string> decode(const CameraFrame& frame);
    /// The same for the part `region` of the picture only; nothing when that part holds no pixel.
    std::vector<std::string> decode(const CameraFrame& frame, const NormalisedRect& region);
    /// The same for 8-bit grey pixels, `width` bytes a row, top row first.
    std::vector<std::string> decodeGrey(const std::vector<std::uint8_t>& grey, int width, int height);

private:
    struct Scanner;
    std::unique_ptr<Scanner> scanner_;
};

} // namespace media
