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
    if (image.pixels) return pixelImage(image.pixels);
    const std::string key = image.path.empty() ? "name:" + image.name : "path:" + image.path;
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    const QString file = QString::fromStdString(ui::ImageCatalog::shared().pathOf(image).string());
    return cache_[key] = file.isEmpty() ? QImage() : QImage(file);
}

const QImage& ImageStore::pixelImage(const std::shared_ptr<const ui::Bitmap>& bitmap)
{
    auto it = pixels_.find(bitmap.get());
    if (it != pixels_.end() && it->second.owner.lock() == bitmap) return it->second.image;
    // Pictures whose pixels are gone are dropped, so a new bitmap at a reused address is never mistaken for one.
    std::erase_if(pixels_, [](const auto& entry) { return entry.second.owner.expired(); });
    // Premultiplied blue, green, red, alpha bytes are Qt's premultiplied ARGB words on little-endian machines.
    QImage image(bitmap->bgra.data(), bitmap->width, bitmap->height, bitmap->width * 4,
                 QImage::Format_ARGB32_Premultiplied);
    return (pixels_[bitmap.get()] = {bitmap, image.copy()}).image;
}

} // namespace qthost
