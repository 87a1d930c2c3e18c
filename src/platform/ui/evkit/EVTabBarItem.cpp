/*
 * Makes a tab button from two pictures; the factory returns no button for an empty normal picture,
 * while the constructor does not check.
 */
#include "platform/ui/evkit/EVTabBarItem.h"

std::shared_ptr<EVTabBarItem> EVTabBarItem::itemWithNormalImage(const ui::Image& normal, const ui::Image& selected)
{
    if (normal.isEmpty()) return nullptr;
    return std::make_shared<EVTabBarItem>(normal, selected);
}

EVTabBarItem::EVTabBarItem(const ui::Image& normal, const ui::Image& selected)
    : Button({{0, 0}, normal.size})
{
    setImage(normal, ui::Normal);
    setImage(selected, ui::Selected);
}
