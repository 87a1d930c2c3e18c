#pragma once

#include "platform/ui/Geometry.h"

#include <string>

namespace ui {

// A picture by resource name or file path, with its size in points when known. The host decodes the pixels.
struct Image {
    std::string name;  // resource name as screens give it, e.g. "back@2x.png"
    std::string path;  // file path when the picture comes from a file
    Size size;
    // Edges in points that keep their size when the picture is stretched (a resizable picture).
    EdgeInsets capInsets;

    static Image named(std::string name, Size size = {}) { return {std::move(name), {}, size, {}}; }
    static Image fromFile(std::string path, Size size = {}) { return {{}, std::move(path), size, {}}; }
    Image resizable(EdgeInsets caps) const
    {
        Image copy = *this;
        copy.capInsets = caps;
        return copy;
    }
    bool isEmpty() const { return name.empty() && path.empty(); }
    bool operator==(const Image&) const = default;
};

} // namespace ui
