#pragma once

#include "platform/ui/Control.h"

namespace ui {

// A value between minimum and maximum set by dragging the thumb. Continuous sliders send ValueChanged
// while dragging; others once, on release.
class Slider : public Control {
public:
    explicit Slider(Rect frame = {}) : Control(frame) {}

    double value() const { return value_; }
    void setValue(double value);
    double minimumValue = 0;
    double maximumValue = 1;
    bool continuous = true;
    Color minimumTrackColor = Color::blue();
    Color maximumTrackColor = Color::white(0.8);

    // The thumb's radius: the thumb runs between its radius from either end, so it is whole at both ends.
    static constexpr double kThumbRadius = 10;
    // Where the thumb's centre stands along the track, in the slider's coordinates.
    double thumbX() const { return xOf(value_); }
    // Where the thumb's centre stands for `value`.
    double xOf(double value) const;
    std::string describe() const override;

protected:
    void continueTracking(Point p) override;
    void endTracking(Point p, bool inside) override;

private:
    void moveTo(double x);
    double value_ = 0;
    bool moved_ = false;
};

} // namespace ui
