#pragma once

#include "platform/ui/Image.h"

#include <QImage>
#include <QString>
#include <map>
#include <string>

namespace qthost {

// Decodes pictures by resource name (searched below the resource root) or by file path, and keeps them.
class ImageStore {
public:
    static ImageStore& shared();
    // The decoded picture, or a null image when it cannot be found or read.
    const QImage& image(const ui::Image& image);

private:
    QString locate(const std::string& name) const;
    std::map<std::string, QImage> cache_;
};

} // namespace qthost
