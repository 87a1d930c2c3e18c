/*
 * Searches a painted image for a colour, so that a test can tell that something was drawn without
 * knowing where.
 */
#pragma once

#include "platform/ui/Color.h"

#include <QColor>
#include <QImage>

#include <cmath>
#include <cstdlib>

namespace practicetest {

// A pixel of `image` within `tolerance` of `colour` in every channel, if any.
inline bool holdsColour(const QImage& image, ui::Color colour, int tolerance = 2)
{
    // Channels run from 0 to 1 and are rounded, not cut: 0.12 × 255 = 30.6 becomes 31.
    const int r = static_cast<int>(std::lround(colour.r * 255)), g = static_cast<int>(std::lround(colour.g * 255)),
              b = static_cast<int>(std::lround(colour.b * 255));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - r) <= tolerance && std::abs(p.green() - g) <= tolerance &&
                std::abs(p.blue() - b) <= tolerance)
                return true;
        }
    return false;
}

}  // namespace practicetest
