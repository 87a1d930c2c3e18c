#pragma once

#include <QImage>
#include <QSize>
#include <cstddef>
#include <list>

namespace qthost {

// Pictures resampled to the pixel size they are shown at, kept so that a picture painted again at the same size
// (every frame of a turning banner or a scrolling list) is copied, not resampled. The least recently shown go
// first once the copies together pass the byte budget.
class ScaledPictureCache {
public:
    explicit ScaledPictureCache(std::size_t budgetBytes = kDefaultBudget);
    static ScaledPictureCache& shared();

    // `picture` resampled smoothly to `size` pixels, in a format the painter copies as it is (the picture
    // itself when it already has that size and such a format).
    const QImage& scaled(const QImage& picture, QSize size);

    // Whether a copy of `size` pixels is small enough to keep (a quarter of the budget at most): a picture
    // shown far larger than the window, mostly clipped away, is better resampled where it is shown.
    bool keeps(QSize size) const;

    std::size_t bytes() const { return bytes_; }
    std::size_t count() const { return entries_.size(); }

    static constexpr std::size_t kDefaultBudget = 32u << 20;

private:
    struct Entry {
        qint64 key;
        QSize size;
        QImage image;
    };
    void trim();

    std::list<Entry> entries_; // most recently shown first
    std::size_t budget_;
    std::size_t bytes_ = 0;
};

} // namespace qthost
