#pragma once

#include "platform/ui/Bitmap.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// A picture by resource name or file path, with its size in points when known, or a picture decoded from bytes.
// The host decodes named and file pictures itself; pictures from bytes carry their pixels.
struct Image {
    std::string name;  // resource name as screens give it, e.g. "back@2x.png"
    std::string path;  // file path when the picture comes from a file
    Size size;
    // Edges in points that keep their size when the picture is stretched (a resizable picture).
    EdgeInsets capInsets;
    // The pixels of a picture made from encoded bytes, decoded once and shared by every copy.
    std::shared_ptr<const Bitmap> pixels;

    // The picture of encoded bytes (PNG, JPEG, ...) through the installed picture codec, at `scale` pixels a
    // point; nothing when the bytes do not decode.
    static std::optional<Image> fromBytes(std::string_view bytes, double scale = 1);

    static Image named(std::string name, Size size = {}) { return {std::move(name), {}, size, {}, nullptr}; }
    static Image fromFile(std::string path, Size size = {}) { return {{}, std::move(path), size, {}, nullptr}; }
    Image resizable(EdgeInsets caps) const
    {
        Image copy = *this;
        copy.capInsets = caps;
        return copy;
    }
    bool isEmpty() const { return name.empty() && path.empty() && !pixels; }
    bool operator==(const Image&) const = default;
};

} // namespace ui
