#pragma once

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QString>
#include <QTextFormat>
#include <QTransform>

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace qthost {

// A 64-bit digest of painting inputs, mixed a word at a time from the bytes of plain values: the digest of one
// drawing operation, of the painter's state, or of a laid-out block of text.
class PaintDigest {
public:
    PaintDigest() = default;
    explicit PaintDigest(std::uint64_t seed) : value_(seed) {}

    template <class T>
    PaintDigest& add(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        std::size_t at = 0;
        for (; at + 8 <= sizeof(T); at += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + at, 8);
            mix(word);
        }
        if (at < sizeof(T)) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + at, sizeof(T) - at);
            mix(word ^ (static_cast<std::uint64_t>(sizeof(T) - at) << 56));
        }
        return *this;
    }
    PaintDigest& add(const QString& text);
    PaintDigest& add(const QTransform& t);
    PaintDigest& add(const QColor& c) { return add(c.rgba64()); }
    PaintDigest& add(const QPainterPath& path);
    PaintDigest& add(const QBrush& brush);
    PaintDigest& add(const QPen& pen);
    // A text format by its properties; false (and the digest left unusable) when one is of a kind not known here.
    bool addFormat(const QTextFormat& format);
    std::uint64_t value() const { return value_; }

private:
    void mix(std::uint64_t word)
    {
        value_ = (value_ ^ word) * 0x100000001b3ULL;
        value_ ^= value_ >> 29;
    }

    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

} // namespace qthost
