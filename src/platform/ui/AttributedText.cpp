#include "platform/ui/AttributedText.h"

#include "platform/ui/Utf8.h"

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
        unit += c > 0xFFFF ? 2 : 1;
    }
    return out;
}

} // namespace ui
