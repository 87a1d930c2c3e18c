#pragma once

#include "platform/ui/Bitmap.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// Turns encoded pictures into pixels and pixels into JPEG or PNG files. The host installs one built on its
// graphics library; without it nothing decodes, which callers see as a picture that cannot be read.
class ImageCodec {
public:
    virtual ~ImageCodec() = default;
    // nullopt when the bytes are no picture the codec can read.
    virtual std::optional<Bitmap> decode(std::string_view bytes) const { (void)bytes; return std::nullopt; }
    // A picture read to fit: its pixels, or nothing, `tooLarge` telling one whose header states too many pixels
    // from one that does not decode.
    struct Fitted {
        std::optional<Bitmap> bitmap;
        bool tooLarge = false;
    };
    // The pixels no larger than `longestSide` on their longer side, the aspect kept: a larger picture is scaled
    // down (while it is read, where the codec can, so its whole size is never held); one whose header states
    // more than `maxPixels` is refused before reading.
    virtual Fitted decodeFitting(std::string_view bytes, int longestSide, std::int64_t maxPixels) const;
    // JPEG at `quality` from 0 (smallest) to 1 (best); empty when it cannot encode.
    virtual std::string encodeJpeg(const Bitmap& bitmap, double quality) const { (void)bitmap; (void)quality; return {}; }
    virtual std::string encodePng(const Bitmap& bitmap) const { (void)bitmap; return {}; }

    static const ImageCodec& shared();
    // nullptr puts back the codec that reads nothing.
    static void install(std::shared_ptr<const ImageCodec> codec);
};

} // namespace ui
