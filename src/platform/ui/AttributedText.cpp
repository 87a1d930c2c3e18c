/*
 * Keeps UTF-8 text beside a list of attribute runs counted in UTF-16 units. Setting a colour or
 * font only appends a run; lookups scan the list, and segments() cuts the text from those lookups.
 * Replacing characters reads the attributes of the units that stay, edits the text and rebuilds
 * the runs, since the old positions no longer fit.
 */
#include "platform/ui/AttributedText.h"

#include "platform/ui/Utf16.h"
#include "platform/ui/Utf8.h"

#include <algorithm>

namespace ui {

void AttributedText::setColor(std::size_t start, std::size_t length, Color color)
{
    runs_.push_back({start, length, color, std::nullopt});
}

void AttributedText::setFont(std::size_t start, std::size_t length, Font font)
{
    runs_.push_back({start, length, std::nullopt, std::move(font)});
}

std::optional<Color> AttributedText::colorAt(std::size_t index) const
{
    std::optional<Color> found;
    // No early exit: a later run overrides an earlier one, and a font-only run is skipped, leaving
    // the colour beneath it.
    for (const auto& r : runs_)
        if (r.color && index >= r.start && index < r.start + r.length) found = r.color;
    return found;
}

std::optional<Font> AttributedText::fontAt(std::size_t index) const
{
    std::optional<Font> found;
    for (const auto& r : runs_)
        if (r.font && index >= r.start && index < r.start + r.length) found = r.font;
    return found;
}

std::vector<AttributedText::Segment> AttributedText::segments() const
{
    std::vector<Segment> out;
    std::size_t unit = 0;
    for (char32_t c : utf8::decode(text_)) {
        const auto color = colorAt(unit);
        const auto font = fontAt(unit);
        if (out.empty() || out.back().color != color || out.back().font != font) out.push_back({{}, color, font});
        out.back().text += utf8::encode(std::u32string(1, c));
        // The index follows UTF-16 while the loop steps by code point: for an "a", an emoji beyond
        // the basic plane and a "b", the units are 0, 1 and 3.
        unit += c > 0xFFFF ? 2 : 1;
    }
    return out;
}

namespace {
// The simple lower-case form of one UTF-16 unit of the scripts that have case; others stay.
char16_t foldCase(char16_t u)
{
    // Upper and lower case lie 0x20 apart in these ranges; 0xD7 is the multiplication sign, which
    // has no case.
    if ((u >= u'A' && u <= u'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7) || (u >= 0x391 && u <= 0x3AB) ||
        (u >= 0x410 && u <= 0x42F))
        return static_cast<char16_t>(u + 0x20);
    if (u >= 0x400 && u <= 0x40F) return static_cast<char16_t>(u + 0x50);
    return u;
}

std::u16string folded(std::u16string units)
{
    // One unit in, one unit out, so a position found in folded text is valid in the original.
    std::transform(units.begin(), units.end(), units.begin(), foldCase);
    return units;
}
} // namespace

TextRange AttributedText::replaceCharacters(TextRange range, const std::string& replacement)
{
    return replaceCharacters(range, Segment{replacement, std::nullopt, std::nullopt});
}

TextRange AttributedText::replaceCharacters(TextRange range, const Segment& replacement)
{
    const std::u16string units = utf16::fromUtf8(text_);
    range = utf16::clamp(units, range);
    // The attributes of every unit, the new ones inheriting from the first replaced character or its neighbour.
    std::size_t inheritFrom = range.location;
    if (range.length == 0 && range.location > 0) inheritFrom = range.location - 1;
    const std::size_t inserted = utf16::length(replacement.text);
    // Collected before text_ and runs_ change, because colorAt() and fontAt() read the old runs at
    // old positions.
    std::vector<std::pair<std::optional<Color>, std::optional<Font>>> attributes;
    attributes.reserve(units.size() - range.length + inserted);
    for (std::size_t i = 0; i < range.location; ++i) attributes.emplace_back(colorAt(i), fontAt(i));
    const auto color = replacement.color ? replacement.color : colorAt(inheritFrom);
    const auto font = replacement.font ? replacement.font : fontAt(inheritFrom);
    attributes.insert(attributes.end(), inserted, {color, font});
    for (std::size_t i = range.end(); i < units.size(); ++i) attributes.emplace_back(colorAt(i), fontAt(i));

    text_ = utf16::replace(text_, range, replacement.text);
    runs_.clear();
    // Neighbours with equal attributes merge. With units 1 and 2 of "abcd" red, replacing unit 2
    // by "XY" gives "abXYd" and one red run at 1 of length 3.
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const auto& [c, f] = attributes[i];
        if (!c && !f) continue;
        if (!runs_.empty()) {
            Run& last = runs_.back();
            if (last.start + last.length == i && last.color == c && last.font == f) {
                ++last.length;
                continue;
            }
        }
        runs_.push_back(Run{i, 1, c, f});
    }
    return {range.location, inserted};
}

std::optional<TextRange> AttributedText::findIgnoringCase(const std::string& needle, std::size_t from) const
{
    const std::u16string hay = folded(utf16::fromUtf8(text_)), want = folded(utf16::fromUtf8(needle));
    if (want.empty() || from > hay.size()) return std::nullopt;
    const std::size_t at = hay.find(want, from);
    if (at == std::u16string::npos) return std::nullopt;
    return TextRange{at, want.size()};
}

} // namespace ui
