/*
 * Makes a control for the demo screens in one call: the view is built, added to the given parent
 * and returned, so that the caller can attach targets or keep a weak reference.
 */
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

namespace flowdemo {

// A system button with a blue title, added to `parent`.
inline std::shared_ptr<ui::Button> button(const std::string& title, ui::Rect frame, ui::View& parent)
{
    auto b = ui::make<ui::Button>(frame, ui::Button::Type::System);
    b->setTitle(title);
    b->setTitleColor(ui::Color::rgb(0, 122, 255));
    parent.addSubview(b);
    return b;
}

inline std::shared_ptr<ui::Label> label(ui::Rect frame, const std::string& text, ui::View& parent)
{
    auto l = ui::make<ui::Label>(frame, text);
    parent.addSubview(l);
    return l;
}

} // namespace flowdemo
