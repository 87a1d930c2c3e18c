/*
 * Works on UTF-8 text through positions counted in UTF-16 units. substring and replace convert the
 * text to units, pass the caller's range through clamp, cut or splice, and convert back, so each
 * call costs time in proportion to the whole text. splitsPair is the shared test that keeps the
 * two halves of a surrogate pair together.
 */
#include "platform/ui/Utf16.h"

#include "platform/ui/Utf8.h"

#include <algorithm>

namespace ui::utf16 {

namespace {
bool isHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
// True when `position` falls between the two halves of a surrogate pair.
bool splitsPair(const std::u16string& s, std::size_t position)
{
    return position > 0 && position < s.size() && isHigh(s[position - 1]) && isLow(s[position]);
}
} // namespace

std::u16string fromUtf8(const std::string& utf8)
{
    std::u16string out;
    for (char32_t c : utf8::decode(utf8)) {
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600 here: the top ten bits, 0x3D, give 0xD83D and the low ten,
            // 0x200, give 0xDE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string toUtf8(const std::u16string& units)
{
    std::u32string points;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        // A high half that is the last unit fails the bounds test and falls to the branch for
        // unpaired halves.
        if (isHigh(u) && i + 1 < units.size() && isLow(units[i + 1])) {
            points.push_back(0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
            ++i;
        } else if (isHigh(u) || isLow(u)) {
            points.push_back(0xFFFD);
        } else {
            points.push_back(u);
        }
    }
    return utf8::encode(points);
}

std::size_t length(const std::string& utf8) { return fromUtf8(utf8).size(); }

TextRange clamp(const std::u16string& units, TextRange range)
{
    std::size_t start = std::min(range.location, units.size());
    std::size_t end = std::min(range.end(), units.size());
    // Keeps the unsigned subtraction below from wrapping if end() comes out smaller than the
    // location.
    if (end < start) end = start;
    // The ends move outwards independently, so an empty range in the middle of a pair grows to
    // cover both units.
    if (splitsPair(units, start)) --start;
    if (splitsPair(units, end)) ++end;
    return {start, end - start};
}

std::string substring(const std::string& utf8, TextRange range)
{
    const std::u16string units = fromUtf8(utf8);
    const TextRange r = clamp(units, range);
    return toUtf8(units.substr(r.location, r.length));
}

std::string replace(const std::string& utf8, TextRange range, const std::string& replacement)
{
    std::u16string units = fromUtf8(utf8);
    const TextRange r = clamp(units, range);
    // An empty range makes this a plain insertion.
    units.replace(r.location, r.length, fromUtf8(replacement));
    return toUtf8(units);
}

TextRange characterBefore(const std::u16string& units, std::size_t position)
{
    position = std::min(position, units.size());
    if (position == 0) return {0, 0};
    // With one letter followed by an emoji, position 3 finds a pair split at 2 and yields {1, 2}.
    const std::size_t width = position >= 2 && splitsPair(units, position - 1) ? 2 : 1;
    return {position - width, width};
}

TextRange characterAfter(const std::u16string& units, std::size_t position)
{
    if (position >= units.size()) return {units.size(), 0};
    return {position, splitsPair(units, position + 1) ? std::size_t{2} : std::size_t{1}};
}

} // namespace ui::utf16
