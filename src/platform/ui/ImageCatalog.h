#pragma once

#include "platform/ui/Image.h"

#include <filesystem>
#include <map>
#include <string>

namespace ui {

// Finds pictures among the application's resources and reads their size in points from the PNG header,
// so views can size themselves to a picture without decoding it. "@2x" pictures count two pixels a point.
class ImageCatalog {
public:
    static ImageCatalog& shared();

    // The file of a picture: its path, or the resource of that name (with ".png" and "@2x.png" tried when the
    // name has no extension); empty when there is none.
    std::filesystem::path pathOf(const Image& image);
    // The size in points, from the image when it says, else from the file; zero when unknown.
    Size sizeOf(const Image& image);
    // Forgets what it found (after the resource root changed).
    void clear() { paths_.clear(); }

private:
    std::filesystem::path find(const std::string& name) const;
    std::map<std::string, std::filesystem::path> paths_;
};

} // namespace ui
