#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/evkit/EVTabBarDelegate.h"
#include "platform/ui/evkit/EVTabBarItem.h"

#include <memory>
#include <optional>
#include <vector>

// A bar of tab buttons over an optional background picture. Buttons at positions 2 and 3 are plain actions
// that select nothing; the first two buttons take turns: the selected one of them hides and the other shows.
class EVTabBar : public ui::View {
public:
    using Items = std::vector<std::shared_ptr<EVTabBarItem>>;
    static constexpr double kDefaultHeight = 44;
    static constexpr double kFadeDuration = 0.5;

    explicit EVTabBar(std::optional<ui::Image> backgroundImage = std::nullopt);

    void setDelegate(std::weak_ptr<EVTabBarDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::optional<ui::Image>& backgroundImage() const { return background_; }
    void setBackgroundImage(std::optional<ui::Image> image);
    const Items& tabBarItems() const { return items_; }
    void setTabBarItems(const Items& items) { setItems(items, false); }
    void setItems(const Items& items, bool animated);
    EVTabBarItem* selectedItem() const { return selected_; }
    void setSelectedItem(EVTabBarItem* item);
    void setSelectedIndex(int index);
    // What a press on an item does.
    void tabItemSelected(EVTabBarItem& item);

    std::string describe() const override { return "EVTabBar"; }

private:
    int indexOf(const EVTabBarItem* item) const;
    void removeItems(bool animated);

    std::weak_ptr<EVTabBarDelegate> delegate_;
    Items items_;
    std::shared_ptr<ui::ImageView> backgroundView_;
    std::optional<ui::Image> background_;
    EVTabBarItem* selected_ = nullptr;
};
