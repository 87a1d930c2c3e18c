/*
 * Finds a word in a sentence by regular expression and colours its first occurrence, converting
 * the match's byte positions to the UTF-16 units that the text range counts in.
 */
#include "vocabulary/WordHighlight.h"

#include "core/ScreenHelpers.h"
#include "platform/ui/Utf16.h"

#include <regex>

std::string WordHighlight::escaped(const std::string& word)
{
    static const std::string special = R"(\^$.|?*+()[]{}/-)";
    std::string out;
    for (char c : word) {
        // The backslash goes in front, so "a.m" becomes "a\.m" and its dot matches only a dot.
        if (special.find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out;
}

std::optional<ui::TextRange> WordHighlight::find(const std::string& text, const std::string& word)
{
    // An empty word would leave a pattern of bare word boundaries, which matches with zero length.
    if (word.empty()) return std::nullopt;
    const std::regex pattern(ScreenHelpers::filled("\\b%@\\b", {escaped(word)}),
                             std::regex::ECMAScript | std::regex::icase);
    std::smatch match;
    if (!std::regex_search(text, match, pattern)) return std::nullopt;
    const auto begin = static_cast<std::size_t>(match.position(0));
    // In "é at" the word "at" starts at byte 3 but at UTF-16 unit 2, since "é" takes two bytes and
    // one unit.
    return ui::TextRange{ui::utf16::length(text.substr(0, begin)), ui::utf16::length(match.str(0))};
}

ui::AttributedText WordHighlight::coloured(const std::string& text, const std::string& word, ui::Color color)
{
    ui::AttributedText attributed(text);
    if (auto range = find(text, word)) attributed.setColor(range->location, range->length, color);
    return attributed;
}
