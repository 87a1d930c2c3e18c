/*
 * Follows one touch from touchBegan() to its end or cancel and turns it into control events for
 * the registered targets. State flags change before actions go out, so a target that reads state()
 * sees the new value. Moves and ends count only while tracking is on.
 */
#include "platform/ui/Control.h"

namespace ui {

void Control::addTarget(Action action, unsigned events) { targets_.push_back({std::move(action), events}); }

void Control::removeAllTargets(unsigned events)
{
    // Only the given bits go: a target added for TouchDown | TouchUpInside still gets
    // TouchUpInside after TouchDown is removed.
    for (auto& t : targets_) t.events &= ~events;
    std::erase_if(targets_, [](const Target& t) { return t.events == 0; });
}

void Control::sendActions(unsigned events)
{
    // An action may drop the last owner of this control, so it is held until the loop ends; this
    // requires a control owned by a shared_ptr.
    auto keep = shared_from_this();
    // Iterating over a copy lets actions add or remove targets meanwhile.
    const auto targets = targets_;
    for (const auto& t : targets)
        if (t.events & events) t.action(*this);
}

unsigned Control::state() const
{
    unsigned s = Normal;
    if (highlighted_) s |= Highlighted;
    if (!enabled_) s |= Disabled;
    if (selected_) s |= Selected;
    return s;
}

View* Control::hitTest(Point p) { return enabled_ ? View::hitTest(p) : nullptr; }

bool Control::isInsideForTracking(Point p) const
{
    const Rect b = bounds();
    return Rect(b.minX() - kTrackingSlop, b.minY() - kTrackingSlop, b.width() + 2 * kTrackingSlop,
                b.height() + 2 * kTrackingSlop)
        .contains(p);
}

void Control::touchBegan(Point p)
{
    tracking_ = true;
    inside_ = true;
    setHighlighted(true);
    beginTracking(p);
    sendActions(TouchDown);
}

void Control::touchMoved(Point p)
{
    if (!tracking_) return;
    const bool inside = isInsideForTracking(p);
    if (inside != inside_) {
        inside_ = inside;
        setHighlighted(inside);
        sendActions(inside ? TouchDragEnter : TouchDragExit);
    }
    continueTracking(p);
    sendActions(inside ? TouchDragInside : TouchDragOutside);
}

void Control::touchEnded(Point p)
{
    if (!tracking_) return;
    tracking_ = false;
    setHighlighted(false);
    const bool inside = isInsideForTracking(p);
    endTracking(p, inside);
    sendActions(inside ? TouchUpInside : TouchUpOutside);
}

void Control::touchCancelled()
{
    if (!tracking_) return;
    tracking_ = false;
    setHighlighted(false);
    sendActions(TouchCancel);
}

} // namespace ui
