/*
 * Gives a view one of two frames by comparing their priorities, at construction and after each
 * change of priorities.
 */
#include "platform/ui/PlacementSwitch.h"

#include "platform/ui/View.h"

namespace ui {

PlacementSwitch::PlacementSwitch(std::shared_ptr<View> view, Rect first, Rect second, int firstPriority,
                                 int secondPriority)
    : view_(view), first_(first), second_(second), firstPriority_(firstPriority), secondPriority_(secondPriority)
{
    apply();
}

void PlacementSwitch::setPriorities(int first, int second)
{
    firstPriority_ = first;
    secondPriority_ = second;
    apply();
}

void PlacementSwitch::apply()
{
    // With 750 against 250 the first frame is set; swapping them sets the second. The view is not
    // kept alive, and once it is gone nothing happens.
    if (auto view = view_.lock()) view->setFrame(firstHolds() ? first_ : second_);
}

} // namespace ui
