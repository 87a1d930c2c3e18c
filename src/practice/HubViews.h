#pragma once

#include "core/ScreenHelpers.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

#include <string>

// What the homework hub and its rows share: the device size class, sizes that differ between tablets and
// phones, the pictures of the shared image cache and the hub's colours.
class HubViews {
public:
    // `tablet` on tablets, `phone` on phones.
    static double size(double tablet, double phone) { return ScreenHelpers::isTablet() ? tablet : phone; }
    // A picture of the resources, looked up through the shared image cache (which reports a miss).
    static ui::Image picture(const std::string& name);
    static double screenWidth();
    static ui::Color titleBlue() { return ui::Color::rgb(0, 108, 201); }
    static ui::Color lineGrey();
    // The bold system font of the hub's texts: 30 points on tablets, 15 on phones.
    static ui::Font textFont() { return ui::Font::boldSystem(size(30, 15)); }
};
