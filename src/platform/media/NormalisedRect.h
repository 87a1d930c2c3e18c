#pragma once

namespace media {

/// A part of a picture in fractions of its width and height: the origin at the top left, then the size. The
/// whole picture is {0, 0, 1, 1}; what reaches past an edge is cut off there.
struct NormalisedRect {
    double x = 0;
    double y = 0;
    double width = 1;
    double height = 1;

    bool operator==(const NormalisedRect&) const = default;
};

} // namespace media
