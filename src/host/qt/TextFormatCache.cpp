/*
 * Both functions look their result up in a map of their own, kept per thread, and build it only
 * when its key is missing.
 */
#include "host/qt/TextFormatCache.h"

#include "host/qt/QtConvert.h"
#include "host/qt/QtFontMetrics.h"

#include <map>
#include <string>
#include <tuple>

namespace qthost {

namespace {
constexpr std::size_t kKeptFormats = 256;

using FontKey = std::tuple<std::string, double, bool>;
using FormatKey = std::tuple<std::string, double, bool, double, double, double, double>;

// The reference is good only until a later call empties the map, so the callers return a copy.
template <class Key, class Value, class Make>
const Value& kept(std::map<Key, Value>& kept, const Key& key, Make make)
{
    if (const auto found = kept.find(key); found != kept.end()) return found->second;
    // Emptying comes before the insertion: with 256 kept, a new key leaves a map of one.
    if (kept.size() >= kKeptFormats) kept.clear();
    return kept.emplace(key, make()).first->second;
}
} // namespace

QFont TextFormatCache::font(const ui::Font& font)
{
    thread_local std::map<FontKey, QFont> fonts;
    return kept(fonts, FontKey{font.family, font.size, font.bold}, [&] { return QtFontMetrics::toQFont(font); });
}

QTextCharFormat TextFormatCache::charFormat(const ui::Font& font, const ui::Color& color)
{
    thread_local std::map<FormatKey, QTextCharFormat> formats;
    const FormatKey key{font.family, font.size, font.bold, color.r, color.g, color.b, color.a};
    return kept(formats, key, [&] {
        QTextCharFormat format;
        // Going through font() lets formats that differ only in colour share one kept font.
        format.setFont(TextFormatCache::font(font));
        format.setForeground(toQt(color));
        return format;
    });
}

} // namespace qthost
