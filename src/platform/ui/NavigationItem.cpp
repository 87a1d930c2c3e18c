/*
 * Stores what a bar shows for one controller and reports changes through one handler. A setter
 * stores its value, then calls changed(), even if the value is the same. The button items are
 * given the same handler, so their own changes reach the bar too.
 */
#include "platform/ui/NavigationItem.h"

namespace ui {

void NavigationItem::setTitle(std::string title)
{
    title_ = std::move(title);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view)
{
    titleView_ = std::move(view);
    changed();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    // Detached first, so a button no longer in use stops asking the bar for layouts.
    if (left_) left_->setChangeHandler({});
    left_ = std::move(item);
    if (left_) left_->setChangeHandler(changed_);
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    if (right_) right_->setChangeHandler({});
    right_ = std::move(item);
    if (right_) right_->setChangeHandler(changed_);
    changed();
}

void NavigationItem::setBackTitle(std::optional<std::string> title)
{
    backTitle_ = std::move(title);
    changed();
}

void NavigationItem::setBarStyle(std::optional<double> height, std::optional<Font> titleFont)
{
    barHeight_ = height;
    titleFont_ = std::move(titleFont);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    hidesBack_ = hides;
    changed();
}

void NavigationItem::setChangeHandler(std::function<void()> handler)
{
    changed_ = std::move(handler);
    // Reaches buttons set before the handler came; later ones get it in their setters.
    for (const auto& item : {left_, right_})
        if (item) item->setChangeHandler(changed_);
}

void NavigationItem::changed() const
{
    if (changed_) changed_();
}

} // namespace ui
