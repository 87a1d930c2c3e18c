#pragma once

#include "platform/ui/Geometry.h"

#include <memory>

namespace ui {

class View;

// Two competing placements of one view, like a pair of layout constraints with priorities: the placement
// with the higher priority holds (the first one on a tie).
class PlacementSwitch {
public:
    PlacementSwitch(std::shared_ptr<View> view, Rect first, Rect second, int firstPriority = 750,
                    int secondPriority = 250);

    void setPriorities(int first, int second);
    int firstPriority() const { return firstPriority_; }
    int secondPriority() const { return secondPriority_; }
    bool firstHolds() const { return firstPriority_ >= secondPriority_; }

private:
    void apply();

    std::weak_ptr<View> view_;
    Rect first_, second_;
    int firstPriority_, secondPriority_;
};

} // namespace ui
