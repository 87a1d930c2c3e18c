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
    const std::u32string chars = utf8::decode(text_);
    std::vector<Segment> out;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const auto color = colorAt(i);
        const auto font = fontAt(i);
        if (out.empty() || out.back().color != color || out.back().font != font) out.push_back({{}, color, font});
        out.back().text += utf8::encode(std::u32string(1, chars[i]));
    }
    return out;
}

} // namespace ui
