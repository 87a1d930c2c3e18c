#include "host/qt/ImageStore.h"

#include "platform/foundation/StorageFolders.h"

#include <QDirIterator>
#include <QFileInfo>

namespace qthost {

ImageStore& ImageStore::shared()
{
    static ImageStore store;
    return store;
}

QString ImageStore::locate(const std::string& name) const
{
    const QString root = QString::fromStdString(fnd::StorageFolders::resourceRoot().string());
    const QString wanted = QString::fromStdString(name);
    // Names may come with or without an extension and with or without the @2x mark.
    QStringList candidates{wanted};
    if (QFileInfo(wanted).suffix().isEmpty()) candidates << wanted + ".png" << wanted + "@2x.png";
    for (const QString& c : candidates) {
        QDirIterator it(root, {QFileInfo(c).fileName()}, QDir::Files, QDirIterator::Subdirectories);
        if (it.hasNext()) return it.next();
    }
    return {};
}

const QImage& ImageStore::image(const ui::Image& image)
{
    const std::string key = image.path.empty() ? "name:" + image.name : "path:" + image.path;
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    const QString file = image.path.empty() ? locate(image.name) : QString::fromStdString(image.path);
    return cache_[key] = file.isEmpty() ? QImage() : QImage(file);
}

} // namespace qthost
