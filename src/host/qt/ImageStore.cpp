#include "host/qt/ImageStore.h"

#include "platform/ui/ImageCatalog.h"

namespace qthost {

ImageStore& ImageStore::shared()
{
    static ImageStore store;
    return store;
}

const QImage& ImageStore::image(const ui::Image& image)
{
    const std::string key = image.path.empty() ? "name:" + image.name : "path:" + image.path;
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    const QString file = QString::fromStdString(ui::ImageCatalog::shared().pathOf(image).string());
    return cache_[key] = file.isEmpty() ? QImage() : QImage(file);
}

} // namespace qthost
