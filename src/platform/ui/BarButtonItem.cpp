/*
 * Keeps the look and action of one bar button and calls the change handler when the look changes.
 */
#include "platform/ui/BarButtonItem.h"

namespace ui {

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->title_ = std::move(title);
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(Image image, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->image_ = std::move(image);
    item->action_ = std::move(action);
    return item;
}

void BarButtonItem::setTitle(std::string title)
{
    title_ = std::move(title);
    changed();
}

void BarButtonItem::setImage(std::optional<Image> image)
{
    image_ = std::move(image);
    changed();
}

void BarButtonItem::setEnabled(bool enabled)
{
    // An unchanged state does not call the handler.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    changed();
}

void BarButtonItem::trigger()
{
    if (!enabled_ || !action_) return;
    // Runs a copy, so an action that calls setAction() on its sender does not destroy the function
    // being executed.
    auto action = action_;
    action(*this);
}

void BarButtonItem::changed() const
{
    if (changed_) changed_();
}

} // namespace ui
