/*
 * Holds the items and target area of one shared menu, from show() until hide() or a successful
 * choose(). Showing an empty list leaves it hidden.
 */
#include "platform/ui/EditMenu.h"

#include "platform/ui/View.h"

namespace ui {

EditMenu& EditMenu::shared()
{
    static EditMenu menu;
    return menu;
}

void EditMenu::show(std::vector<Item> items, Rect target, View* in)
{
    items_ = std::move(items);
    // Stored in window coordinates; without a view the rectangle is taken as it is.
    target_ = in ? in->convertRectTo(target, nullptr) : target;
    visible_ = !items_.empty();
}

void EditMenu::hide()
{
    visible_ = false;
    items_.clear();
}

std::vector<std::string> EditMenu::titles() const
{
    std::vector<std::string> out;
    for (const auto& item : items_) out.push_back(item.title);
    return out;
}

bool EditMenu::choose(const std::string& title)
{
    if (!visible_) return false;
    for (const auto& item : items_) {
        if (item.title != title) continue;
        // Copied because hide() destroys the items; hiding first also lets the action show a new
        // menu.
        auto action = item.action;
        hide();
        if (action) action();
        return true;
    }
    return false;
}

} // namespace ui
