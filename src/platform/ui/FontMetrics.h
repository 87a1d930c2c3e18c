#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

namespace ui {

// Measures text. The kit ships an estimate good enough for headless tests; the host installs real metrics.
class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    virtual double widthOf(const std::string& utf8, const Font& font) const;
    virtual double lineHeight(const Font& font) const;

    // Size of the text wrapped into `maxWidth` (0 = unlimited), with at most `lines` lines (0 = unlimited).
    Size sizeOf(const std::string& utf8, const Font& font, double maxWidth, int lines = 0) const;

    static const FontMetrics& shared();
    static void install(std::shared_ptr<const FontMetrics> metrics);
};

} // namespace ui
