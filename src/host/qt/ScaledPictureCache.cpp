#include "host/qt/ScaledPictureCache.h"

namespace qthost {

ScaledPictureCache::ScaledPictureCache(std::size_t budgetBytes) : budget_(budgetBytes) {}

ScaledPictureCache& ScaledPictureCache::shared()
{
    static ScaledPictureCache cache;
    return cache;
}

bool ScaledPictureCache::keeps(QSize size) const
{
    return static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()) * 4 <= budget_ / 4;
}

namespace {
// The formats the painter copies without converting each time (a conversion of a large picture also wakes Qt's
// thread pool).
QImage::Format paintFormat(const QImage& picture)
{
    return picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}
} // namespace

const QImage& ScaledPictureCache::scaled(const QImage& picture, QSize size)
{
    if (picture.size() == size && picture.format() == paintFormat(picture)) return picture;
    // A picture's key changes whenever its pixels do, so a stale copy is never found; it ages out instead.
    const qint64 key = picture.cacheKey();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->key != key || it->size != size) continue;
        entries_.splice(entries_.begin(), entries_, it);
        return entries_.front().image;
    }
    QImage image = picture.size() == size ? picture : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.convertTo(paintFormat(picture));
    bytes_ += static_cast<std::size_t>(image.sizeInBytes());
    entries_.push_front({key, size, std::move(image)});
    trim();
    return entries_.front().image;
}

void ScaledPictureCache::trim()
{
    // The newest copy always stays, even when it alone is over the budget: it is about to be painted.
    while (bytes_ > budget_ && entries_.size() > 1) {
        bytes_ -= static_cast<std::size_t>(entries_.back().image.sizeInBytes());
        entries_.pop_back();
    }
}

} // namespace qthost
