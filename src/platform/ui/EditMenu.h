#pragma once

#include "platform/ui/Geometry.h"

#include <functional>
#include <string>
#include <vector>

namespace ui {

class View;

// The shared edit menu (e.g. copy, delete) shown above a target area; choosing an item runs its action and
// closes the menu.
class EditMenu {
public:
    struct Item {
        std::string title;
        std::function<void()> action;
    };

    static EditMenu& shared();

    void show(std::vector<Item> items, Rect target, View* in);
    void hide();
    bool isVisible() const { return visible_; }
    std::vector<std::string> titles() const;
    Rect targetRect() const { return target_; }
    // Runs the item with this title; false when the menu is hidden or has no such item.
    bool choose(const std::string& title);

private:
    std::vector<Item> items_;
    Rect target_;
    bool visible_ = false;
};

} // namespace ui
