/*
 * Estimates text sizes from character counts and holds the metrics that the whole program shares.
 * sizeOf() builds on the virtual breakLines(), inkWidthOf() and lineHeight(), so metrics installed
 * by a host shape its results too.
 */
#include "platform/ui/FontMetrics.h"

#include "platform/ui/TextMetrics.h"
#include "platform/ui/Utf8.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
std::shared_ptr<const FontMetrics>& fontMetricsSlot()
{
    static std::shared_ptr<const FontMetrics> metrics = std::make_shared<FontMetrics>();
    return metrics;
}
} // namespace

double FontMetrics::widthOf(const std::string& utf8, const Font& font) const
{
    double width = 0;
    // Characters below U+2E80 count 0.55 of the font size and the rest, such as Chinese, a full
    // one: "ab" at size 20 is 22 wide.
    for (char32_t c : utf8::decode(utf8)) width += font.size * (c < 0x2E80 ? 0.55 : 1.0);
    return width;
}

double FontMetrics::inkWidthOf(const std::string& utf8, const Font& font) const { return widthOf(utf8, font); }

double FontMetrics::lineHeight(const Font& font) const { return std::ceil(font.size * 1.2); }

std::vector<std::string> FontMetrics::breakLines(const std::string& utf8, const Font& font, double maxWidth) const
{
    return TextMetrics(*this).greedyWrap(utf8, font, maxWidth);
}

Size FontMetrics::sizeOf(const std::string& utf8, const Font& font, double maxWidth, int lines) const
{
    std::vector<std::string> broken = breakLines(utf8, font, maxWidth);
    if (lines > 0 && static_cast<int>(broken.size()) > lines) broken.resize(static_cast<std::size_t>(lines));
    double width = 0;
    for (const auto& line : broken) width = std::max(width, std::ceil(inkWidthOf(line, font)));
    // Rounding up can pass the limit: ink of 99.6 becomes 100, which a maxWidth of 99.8 cuts back
    // to 99.8.
    if (maxWidth > 0) width = std::min(width, maxWidth);
    return {width, static_cast<double>(broken.size()) * lineHeight(font)};
}

const FontMetrics& FontMetrics::shared() { return *fontMetricsSlot(); }

void FontMetrics::install(std::shared_ptr<const FontMetrics> metrics)
{
    // Null brings the estimate back. Replacing the metrics can destroy the old object, so don't
    // keep the reference from shared() across a call.
    fontMetricsSlot() = metrics ? std::move(metrics) : std::make_shared<FontMetrics>();
}

} // namespace ui
