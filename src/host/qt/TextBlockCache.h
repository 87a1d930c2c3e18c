#pragma once

#include "host/qt/TextBlock.h"

#include <cstddef>
#include <list>
#include <memory>
#include <unordered_map>

namespace qthost {

// Text blocks kept by everything they are laid out from (text, runs, font, width and style), so that text
// painted or measured again unchanged, as on every frame of an animation, is not shaped and broken again. The
// least recently used go first once more than `capacity` are kept. One cache per thread.
class TextBlockCache {
public:
    explicit TextBlockCache(std::size_t capacity = kDefaultCapacity);
    static TextBlockCache& shared();

    std::shared_ptr<const TextBlock> block(const QString& text, const QList<QTextLayout::FormatRange>& formats,
                                           const QFont& font, double width, const TextBlock::Style& style);

    std::size_t count() const { return entries_.size(); }

    static constexpr std::size_t kDefaultCapacity = 1024;

private:
    struct Key {
        QString text;
        QList<QTextLayout::FormatRange> formats;
        QFont font;
        double width;
        TextBlock::Style style;
        bool operator==(const Key& other) const;
    };
    struct Entry {
        Key key;
        std::size_t hash;
        std::shared_ptr<const TextBlock> block;
    };
    using Entries = std::list<Entry>; // most recently used first

    static std::size_t hashOf(const Key& key);
    void forgetOldest();

    std::size_t capacity_;
    Entries entries_;
    std::unordered_multimap<std::size_t, Entries::iterator> index_;
};

} // namespace qthost
