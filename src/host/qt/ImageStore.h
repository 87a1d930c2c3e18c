#pragma once

#include "platform/ui/Image.h"

#include <QImage>
#include <map>
#include <string>

namespace qthost {

// Decodes pictures found by the image catalogue and keeps them.
class ImageStore {
public:
    static ImageStore& shared();
    // The decoded picture, or a null image when it cannot be found or read.
    const QImage& image(const ui::Image& image);

private:
    std::map<std::string, QImage> cache_;
};

} // namespace qthost
