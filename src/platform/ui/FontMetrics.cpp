#include "platform/ui/FontMetrics.h"

#include "platform/ui/Utf8.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
std::shared_ptr<const FontMetrics>& slot()
{
    static std::shared_ptr<const FontMetrics> metrics = std::make_shared<FontMetrics>();
    return metrics;
}
} // namespace

double FontMetrics::widthOf(const std::string& utf8, const Font& font) const
{
    double width = 0;
    for (char32_t c : utf8::decode(utf8)) width += font.size * (c < 0x2E80 ? 0.55 : 1.0);
    return width;
}

double FontMetrics::lineHeight(const Font& font) const { return std::ceil(font.size * 1.2); }

Size FontMetrics::sizeOf(const std::string& utf8, const Font& font, double maxWidth, int lines) const
{
    const double width = widthOf(utf8, font);
    if (maxWidth <= 0 || width <= maxWidth) return {std::ceil(width), lineHeight(font)};
    int needed = static_cast<int>(std::ceil(width / maxWidth));
    if (lines > 0) needed = std::min(needed, lines);
    return {maxWidth, needed * lineHeight(font)};
}

const FontMetrics& FontMetrics::shared() { return *slot(); }

void FontMetrics::install(std::shared_ptr<const FontMetrics> metrics)
{
    slot() = metrics ? std::move(metrics) : std::make_shared<FontMetrics>();
}

} // namespace ui
