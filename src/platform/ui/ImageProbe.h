#pragma once

#include "platform/ui/Geometry.h"

#include <optional>
#include <string_view>

namespace ui {

// Reads the pixel size from the header of PNG, JPEG and GIF data, so that the kit can refuse data that is
// no picture before it keeps it; the host decodes the pixels.
class ImageProbe {
public:
    // nullopt when the bytes are not a picture of a known kind or their header is damaged.
    static std::optional<Size> pixelSize(std::string_view bytes);

private:
    static std::optional<Size> png(std::string_view bytes);
    static std::optional<Size> jpeg(std::string_view bytes);
    static std::optional<Size> gif(std::string_view bytes);
};

} // namespace ui
