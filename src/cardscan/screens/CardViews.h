#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
}

// Sizes and small views of the result screen: on a phone points scale with the screen's width (320 on
// phones) and the content spans it; on a tablet the content is a centred column in the tablet's type.
class CardViews {
public:
    static double scale();
    // The content's width and its left edge on the screen.
    static double width();
    static double left();
    static std::shared_ptr<ui::Label> label(ui::Rect frame, std::string name, std::string text, double fontSize,
                                            ui::Color colour = ui::Color::rgb(51, 51, 51));
    static std::shared_ptr<ui::Button> button(ui::Rect frame, std::string name, std::string title,
                                              std::string picture);
};
