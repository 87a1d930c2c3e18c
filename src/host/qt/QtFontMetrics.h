#pragma once

#include "platform/ui/FontMetrics.h"

#include <QFont>

namespace qthost {

// Text measurement with the fonts the host paints with, breaking lines exactly as the painter does.
class QtFontMetrics : public ui::FontMetrics {
public:
    double widthOf(const std::string& utf8, const ui::Font& font) const override;
    // The widest line's advance, or its natural width as the painter lays it out where that is more (it takes
    // in a last glyph's ink past the advance): the width the painter needs to show the line unshortened.
    double inkWidthOf(const std::string& utf8, const ui::Font& font) const override;
    double lineHeight(const ui::Font& font) const override;
    std::vector<std::string> breakLines(const std::string& utf8, const ui::Font& font, double maxWidth) const override;

    // The Qt font for a kit font: Latin text in a font with Arial metrics, Chinese in WenQuanYi Micro Hei.
    static QFont toQFont(const ui::Font& font);
};

} // namespace qthost
