#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The gallery's own small pictures, drawn pixel by pixel and written through the kit's picture codec into a
// folder that then serves as the resource root: "dot.png" (24 pixels, one a point) and "dot@2x.png" (48
// pixels, two a point) of the same 24-point size, and "play@2x.png".
class GalleryPictures {
public:
    static void writeInto(const std::filesystem::path& folder);
    // `count` landscape photos "IMG_1001.png", ... (every third one upright) in `folder`, for the album and the
    // browser; their paths in order.
    static std::vector<std::string> writePhotos(const std::filesystem::path& folder, int count);
};
