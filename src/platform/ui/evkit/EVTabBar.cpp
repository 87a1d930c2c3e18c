/*
 * Tracks one selected tab button and reports presses by position to a weakly held delegate.
 * Presses and selections made in code both end in tabItemSelected(), which moves the selection
 * first and then tells the delegate. Replacing the buttons selects the first new one, so the
 * delegate hears index 0 from inside setItems().
 */
#include "platform/ui/evkit/EVTabBar.h"

#include "platform/ui/Device.h"
#include "platform/ui/ViewAnimator.h"

EVTabBar::EVTabBar(std::optional<ui::Image> backgroundImage)
    : View({0, 0, ui::Device::current().screenSize().width,
            backgroundImage ? backgroundImage->size.height : kDefaultHeight})
{
    setBackgroundColor(ui::Color::clear());
    setBackgroundImage(std::move(backgroundImage));
}

// The bar keeps its size when the picture changes, so a picture wider than the bar hangs over both
// sides equally: 340 wide on a 320 wide bar starts at x = -10.
void EVTabBar::setBackgroundImage(std::optional<ui::Image> image)
{
    background_ = std::move(image);
    if (!background_) {
        if (backgroundView_) backgroundView_->removeFromSuperview();
        backgroundView_.reset();
        return;
    }
    if (!backgroundView_) {
        backgroundView_ = ui::make<ui::ImageView>();
        // Index 0 keeps the picture beneath buttons that were added before it.
        insertSubview(backgroundView_, 0);
    }
    backgroundView_->setImage(background_);
    const ui::Size size = background_->size;
    backgroundView_->setFrame({(bounds().width() - size.width) / 2, (bounds().height() - size.height) / 2,
                               size.width, size.height});
}

int EVTabBar::indexOf(const EVTabBarItem* item) const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return static_cast<int>(i);
    return -1;
}

void EVTabBar::removeItems(bool animated)
{
    for (auto& item : items_) {
        if (!animated) {
            item->removeFromSuperview();
            continue;
        }
        item->setEnabled(false);
        // Both closures share ownership of the item, which keeps it alive through the fade after
        // setItems() has replaced the list.
        ui::ViewAnimator::shared().animate(kFadeDuration, [item] { item->setAlpha(0); },
                                           [item](bool) { item->removeFromSuperview(); });
    }
}

void EVTabBar::setItems(const Items& items, bool animated)
{
    if (items == items_) return;
    removeItems(animated);
    items_ = items;
    for (auto& item : items_) {
        // The bar owns the item and the item holds this handler, so a shared pointer to the bar
        // would close an ownership cycle.
        std::weak_ptr<ui::View> self = weak_from_this();
        item->addTarget(
            [self](ui::Control& sender) {
                if (auto bar = std::static_pointer_cast<EVTabBar>(self.lock()))
                    bar->tabItemSelected(static_cast<EVTabBarItem&>(sender));
            },
            ui::TouchUpInside);
        addSubview(item);
        if (!animated) continue;
        item->setAlpha(0);
        ui::ViewAnimator::shared().animate(kFadeDuration, [item] { item->setAlpha(1); });
    }
    if (selected_) selected_->setSelected(false);
    selected_ = nullptr;
    if (!items_.empty()) setSelectedItem(items_.front().get());
}

void EVTabBar::setSelectedItem(EVTabBarItem* item)
{
    // Choosing the current item again stops here, whereas a press on it goes straight to
    // tabItemSelected() and still reaches the delegate.
    if (item && item != selected_ && indexOf(item) >= 0) tabItemSelected(*item);
}

void EVTabBar::setSelectedIndex(int index)
{
    if (index >= 0 && index < static_cast<int>(items_.size())) setSelectedItem(items_[index].get());
}

void EVTabBar::tabItemSelected(EVTabBarItem& item)
{
    const int index = indexOf(&item);
    if (index < 0) return;
    if (index != 2 && index != 3) {
        if (selected_) selected_->setSelected(false);
        item.setSelected(true);
        selected_ = &item;
        // Index 0 hides button 0 and shows button 1; any other selecting index, such as 1 or 4,
        // does the reverse.
        if (items_.size() >= 2) {
            const bool first = index == 0;
            items_[0]->setHidden(first);
            items_[1]->setHidden(!first);
        }
    }
    if (auto d = delegate_.lock()) d->tabBarDidSelectTabAtIndex(*this, index);
}
