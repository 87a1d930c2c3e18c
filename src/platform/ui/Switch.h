#pragma once

#include "platform/ui/Control.h"

namespace ui {

// An on/off control: a tap flips it and sends ValueChanged.
class Switch : public Control {
public:
    explicit Switch(Rect frame = {0, 0, 51, 31}) : Control(frame) {}

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    Color onTintColor = Color::rgb(76, 217, 100);

    std::string describe() const override { return on_ ? "Switch on" : "Switch off"; }

protected:
    void endTracking(Point, bool inside) override;

private:
    bool on_ = false;
};

} // namespace ui
