/*
 * Finds laid-out text by hash and then by full comparison, and lays it out anew on a miss. A list
 * holds the blocks in order of use, and a multimap leads from a hash to the list iterators of its
 * entries. The two must change together: an index element left behind by an erased entry would
 * hold a dangling iterator.
 */
#include "host/qt/TextBlockCache.h"

#include <QHashFunctions>

namespace qthost {

// A capacity of 0 becomes 1, so that the eviction in block() leaves the entry just added in place.
TextBlockCache::TextBlockCache(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

TextBlockCache& TextBlockCache::shared()
{
    thread_local TextBlockCache cache; // text may be measured on workers too
    return cache;
}

bool TextBlockCache::Key::operator==(const Key& other) const
{
    return width == other.width && style.alignment == other.style.alignment &&
           style.maxLines == other.style.maxLines && style.maxHeight == other.style.maxHeight &&
           style.lineSpacing == other.style.lineSpacing && style.mode == other.style.mode && text == other.text &&
           font == other.font && formats == other.formats;
}

std::size_t TextBlockCache::hashOf(const Key& key)
{
    // The text, the width and the font's families, size and weight tell nearly every block apart; the rest is
    // compared. (The font's whole description is a string built anew on every call.)
    std::size_t seed = qHash(key.text);
    // What is left out here, such as the runs or the alignment, can only make two keys collide,
    // which operator== settles. A field added here must also be compared there, or equal keys
    // could hash apart.
    seed = qHashMulti(seed, key.width, key.style.maxHeight, key.style.maxLines, key.font.families(),
                      key.font.pixelSize(), key.font.pointSizeF(), key.font.weight(), key.font.italic());
    return seed;
}

std::shared_ptr<const TextBlock> TextBlockCache::block(const QString& text,
                                                       const QList<QTextLayout::FormatRange>& formats,
                                                       const QFont& font, double width, const TextBlock::Style& style)
{
    Key key{text, formats, font, width, style};
    const std::size_t hash = hashOf(key);
    for (auto [it, end] = index_.equal_range(hash); it != end; ++it) {
        if (!(it->second->key == key)) continue;
        // Splicing relinks the node without copying it, so the iterator held in the index stays
        // valid.
        entries_.splice(entries_.begin(), entries_, it->second);
        return entries_.front().block;
    }
    auto made = std::make_shared<const TextBlock>(text, formats, font, width, style);
    entries_.push_front({std::move(key), hash, made});
    index_.emplace(hash, entries_.begin());
    // Eviction drops the cache's share only; a caller still holding the block keeps it alive.
    if (entries_.size() > capacity_) forgetOldest();
    return made;
}

void TextBlockCache::forgetOldest()
{
    const auto oldest = std::prev(entries_.end());
    // Several entries may share the hash, so the element is picked by its iterator, and before the
    // list node it points to is destroyed.
    for (auto [it, end] = index_.equal_range(oldest->hash); it != end; ++it) {
        if (it->second != oldest) continue;
        index_.erase(it);
        break;
    }
    entries_.erase(oldest);
}

} // namespace qthost
