#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <vector>

namespace ui {

// Control events, combinable as a mask.
enum ControlEvent : unsigned {
    TouchDown = 1u << 0,
    TouchDragInside = 1u << 2,
    TouchDragOutside = 1u << 3,
    TouchDragEnter = 1u << 4,
    TouchDragExit = 1u << 5,
    TouchUpInside = 1u << 6,
    TouchUpOutside = 1u << 7,
    TouchCancel = 1u << 8,
    ValueChanged = 1u << 12,
    EditingDidBegin = 1u << 16,
    EditingChanged = 1u << 17,
    EditingDidEnd = 1u << 18,
    EditingDidEndOnExit = 1u << 19,
};

// Control states, combinable as a mask; Normal is the empty mask.
enum ControlState : unsigned { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };

// A view that tracks a touch and sends actions for control events to its targets.
class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;

    using View::View;

    void addTarget(Action action, unsigned events);
    void removeAllTargets(unsigned events);
    // Calls, in the order added, every action registered for any of `events`.
    void sendActions(unsigned events);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    bool isTracking() const { return tracking_; }
    unsigned state() const;

    // Disabled controls take no touches: they go to the views behind.
    View* hitTest(Point p) override;

    void touchBegan(Point p) override;
    void touchMoved(Point p) override;
    void touchEnded(Point p) override;
    void touchCancelled() override;

protected:
    // How far outside the bounds a dragging finger still counts as inside.
    static constexpr double kTrackingSlop = 70;
    bool isInsideForTracking(Point p) const;
    // Hooks for subclasses; point in the control's coordinates.
    virtual void beginTracking(Point) {}
    virtual void continueTracking(Point) {}
    virtual void endTracking(Point, bool /*inside*/) {}

private:
    struct Target {
        Action action;
        unsigned events;
    };
    std::vector<Target> targets_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool inside_ = false;
};

} // namespace ui
