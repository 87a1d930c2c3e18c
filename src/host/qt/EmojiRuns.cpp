/*
 * Cuts a text's format ranges into stretches of emoji and of other characters, and gives the emoji
 * stretches the colour font at a larger size. Both contains and split first turn UTF-16 units into
 * code points, then mark which of them belong to an emoji; split goes on to group neighbours with
 * equal marks. The marking runs from left to right, because a joined or continuing code point
 * depends on the mark before it. Emoji formats carry a property by which isEmoji knows them later.
 */
#include "host/qt/EmojiRuns.h"

#include <QFont>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace qthost {

namespace {

// The id must differ from any other user property set on these formats, since isEmoji goes by it
// alone.
constexpr int kEmojiProperty = QTextFormat::UserProperty + 1;

// Symbols below U+1F000 that show as emoji by themselves (the rest, stars, ticks and arrows that Chinese text
// uses as plain symbols, are emoji only with U+FE0F after them).
bool presentsAsEmoji(char32_t c)
{
    static constexpr std::array<std::pair<char32_t, char32_t>, 33> kRanges{{
        {0x231A, 0x231B}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3}, {0x25FD, 0x25FE},
        {0x2614, 0x2615}, {0x2648, 0x2653}, {0x267F, 0x267F}, {0x2693, 0x2693}, {0x26A1, 0x26A1},
        {0x26AA, 0x26AB}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26CE, 0x26CE}, {0x26D4, 0x26D4},
        {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5}, {0x26FA, 0x26FA}, {0x26FD, 0x26FD},
        {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274C}, {0x274E, 0x274E},
        {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF},
        {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55},
    }};
    // Skin tones (U+1F3FB to U+1F3FF) fall in this block, so they count without a rule of their
    // own.
    if (c >= 0x1F000 && c <= 0x1FAFF) return true;
    return std::any_of(kRanges.begin(), kRanges.end(), [c](const auto& r) { return c >= r.first && c <= r.second; });
}

// Code points that belong to the emoji before them: variation selector 16, the keycap, the joiner, tags.
bool continuesEmoji(char32_t c) { return c == 0xFE0F || c == 0x20E3 || c == 0x200D || (c >= 0xE0020 && c <= 0xE007F); }

struct CodePoint {
    char32_t value;
    int at, length;
};

std::vector<CodePoint> codePoints(const QString& text, int from, int to)
{
    std::vector<CodePoint> out;
    for (int i = from; i < to;) {
        // A high surrogate whose partner is missing or lies at `to` is kept as a code point of one
        // unit, so the lengths still add up to the range.
        const bool pair = i + 1 < to && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate();
        const char32_t value = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        out.push_back({value, i, pair ? 2 : 1});
        i += pair ? 2 : 1;
    }
    return out;
}

// Which code points of the range are parts of emoji.
std::vector<bool> emojiParts(const std::vector<CodePoint>& points)
{
    std::vector<bool> parts(points.size(), false);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const char32_t c = points[i].value;
        // The selector works backwards: U+2764 U+FE0F marks the heart, which is no emoji alone. In
        // a keycap, U+FE0F marks the digit before it, and U+20E3 then follows as a continuation.
        const bool selected = i + 1 < points.size() && points[i + 1].value == 0xFE0F;
        const bool joined = i > 0 && points[i - 1].value == 0x200D && parts[i - 1];
        if (presentsAsEmoji(c) || selected || joined || (i > 0 && parts[i - 1] && continuesEmoji(c)))
            parts[i] = true;
    }
    return parts;
}

QTextCharFormat emojiFormat(const QTextCharFormat& text)
{
    QTextCharFormat format = text;
    // Qt reports a pixel size of -1 for a font sized in points, so only the size the font was
    // given is scaled. 16 pixels become 18.79, rounded to 19.
    QFont font = text.font();
    font.setFamilies({"Noto Color Emoji"});
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * EmojiRuns::kScale))));
    else
        font.setPointSizeF(font.pointSizeF() * EmojiRuns::kScale);
    format.setFont(font);
    format.setProperty(kEmojiProperty, true);
    return format;
}

} // namespace

bool EmojiRuns::isEmoji(const QTextCharFormat& format) { return format.boolProperty(kEmojiProperty); }

bool EmojiRuns::contains(const QString& text)
{
    const auto points = codePoints(text, 0, static_cast<int>(text.size()));
    const auto parts = emojiParts(points);
    return std::find(parts.begin(), parts.end(), true) != parts.end();
}

QList<QTextLayout::FormatRange> EmojiRuns::split(const QString& text, const QList<QTextLayout::FormatRange>& formats)
{
    QList<QTextLayout::FormatRange> out;
    for (const auto& range : formats) {
        const int end = std::min(range.start + range.length, static_cast<int>(text.size()));
        // A range that starts at or past the text's end yields no code points and so drops out.
        const auto points = codePoints(text, range.start, end);
        const auto parts = emojiParts(points);
        std::size_t i = 0;
        while (i < points.size()) {
            std::size_t j = i;
            while (j < points.size() && parts[j] == parts[i]) ++j;
            // Positions go back to UTF-16 units, as FormatRange counts them: "Hi", a space, a face
            // and "!" under one range give (0, 3), (3, 2) and (5, 1).
            const int from = points[i].at, to = points[j - 1].at + points[j - 1].length;
            out.append({from, to - from, parts[i] ? emojiFormat(range.format) : range.format});
            i = j;
        }
    }
    return out;
}

} // namespace qthost
