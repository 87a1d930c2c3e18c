/*
 * Tests, filters and splits UTF-8 text. Removal and detection both go through decode but ask
 * different questions: disable_emoji keeps what isAllowed accepts, while containsEmoji groups each
 * base with its marks and compares it with emoji ranges. The two sets are not complements: U+3030
 * is an emoji to the test and is kept by the removal. getWordsWithString does not decode and
 * relies on lead bytes alone.
 */
#include "core/EmojiText.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Decodes the code point starting at `at`; nothing for malformed input, which then counts one byte.
std::optional<char32_t> decode(const std::string& text, std::size_t at, std::size_t& length)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // Set before any check, so that a caller adding length moves on by one byte after a failure
    // and its loop ends.
    length = 1;
    if (lead < 0x80)
        return lead;
    // Continuation bytes and the leads C0, C1 and F5 to FF get 0, since no well-formed sequence
    // starts with them.
    std::size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
    if (n == 0 || at + n > text.size())
        return std::nullopt;
    // The mask drops the length bits of the lead. For E4 B8 AD, n is 3 and the mask 0x0F, leaving
    // 4; the two following bytes add six bits each and give U+4E2D.
    char32_t c = lead & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    // Indexed by n, the smallest code point that needs that many bytes; it refuses overlong forms
    // such as E0 80 80.
    const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < minimum[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    length = n;
    return c;
}

std::vector<char32_t> codePoints(const std::string& text)
{
    std::vector<char32_t> points;
    for (std::size_t at = 0, length = 1; at < text.size(); at += length) {
        // A malformed byte becomes U+FFFD, which lies outside the emoji ranges but still holds a
        // place between its neighbours.
        if (auto c = decode(text, at, length))
            points.push_back(*c);
        else
            points.push_back(0xFFFD);
    }
    return points;
}

bool in(char32_t c, char32_t low, char32_t high) { return c >= low && c <= high; }

bool isCombiningMark(char32_t c)
{
    return in(c, 0x0300, 0x036F) || in(c, 0x1AB0, 0x1AFF) || in(c, 0x1DC0, 0x1DFF) || in(c, 0x20D0, 0x20FF) ||
           in(c, 0xFE00, 0xFE0F) || in(c, 0xFE20, 0xFE2F);
}

bool isSingleUnitEmoji(char32_t c, bool smileIsEmoji)
{
    // U+263B lies inside this range and is the one code point on which the two public tests
    // differ.
    if (in(c, 0x2100, 0x27FF))
        return c != 0x263B || smileIsEmoji;
    if (in(c, 0x2934, 0x2935) || in(c, 0x2B05, 0x2B07) || in(c, 0x3297, 0x3299))
        return true;
    for (char32_t single : {0x00A9, 0x00AE, 0x2B1B, 0x2B1C, 0x2B50, 0x2B55, 0x3030, 0x303D})
        if (c == single)
            return true;
    return false;
}

}  // namespace

bool EmojiText::isAllowed(char32_t c)
{
    return in(c, 0x20, 0x7E) || in(c, 0xA0, 0xBE) || in(c, 0x2E80, 0xA4CF) || in(c, 0xF900, 0xFAFF) ||
           in(c, 0xFE30, 0xFE4F) || in(c, 0xFF00, 0xFFEF) || in(c, 0x80, 0x9F) || in(c, 0x2000, 0x201F) || c == 0x0D ||
           c == 0x0A;
}

std::string EmojiText::disable_emoji(const std::string& text)
{
    std::string kept;
    for (std::size_t at = 0, length = 1; at < text.size(); at += length) {
        const auto c = decode(text, at, length);
        if (c && isAllowed(*c))
            kept.append(text, at, length);
    }
    return kept;
}

bool EmojiText::containsEmoji(const std::string& text, bool smileIsEmoji)
{
    const std::vector<char32_t> points = codePoints(text);
    bool found = false;
    for (std::size_t i = 0; i < points.size();) {
        const char32_t base = points[i];
        std::size_t end = i + 1;
        while (end < points.size() && isCombiningMark(points[end]))
            ++end;
        const bool single = end == i + 1;
        // A base above U+FFFF is judged by its range, whatever marks follow. A lower base with
        // marks counts only when the first mark is U+20E3: "1" followed by U+20E3 is found, "1"
        // alone is not.
        if (base > 0xFFFF)
            found = found || in(base, 0x1D000, 0x1F77F);
        else if (!single)
            found = found || points[i + 1] == 0x20E3;
        else
            found = found || isSingleUnitEmoji(base, smileIsEmoji);
        i = end;
    }
    return found;
}

bool EmojiText::isContainsEmoji(const std::string& text) { return containsEmoji(text, false); }

bool EmojiText::stringContainsEmoji(const std::string& text) { return containsEmoji(text, true); }

std::vector<std::string> EmojiText::getWordsWithString(const std::string& text)
{
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t n = lead < 0x80 ? 1 : lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : lead < 0xFC ? 5 : 6;
        // A character cut off at the end of the text is clipped to the bytes left, so the elements
        // joined together give the input back.
        n = std::min(n, text.size() - at);
        words.push_back(text.substr(at, n));
        at += n;
    }
    return words;
}
