#pragma once

#include "platform/ui/Image.h"

#include <QImage>
#include <map>
#include <memory>
#include <string>

namespace qthost {

// Decodes pictures found by the image catalogue and keeps them; pictures from bytes are shown from their pixels.
class ImageStore {
public:
    static ImageStore& shared();
    // The decoded picture, or a null image when it cannot be found or read.
    const QImage& image(const ui::Image& image);

private:
    struct Shown {
        std::weak_ptr<const ui::Bitmap> owner;
        QImage image;
    };
    const QImage& pixelImage(const std::shared_ptr<const ui::Bitmap>& bitmap);

    std::map<std::string, QImage> cache_;
    std::map<const ui::Bitmap*, Shown> pixels_;
};

} // namespace qthost
