#pragma once

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

class View;

// What the navigation bar shows while a controller is on top: its title (or a view in place of the title),
// the left and right buttons, and the back button's title that the next controller's bar shows.
// Changes show on the bar at its next layout.
class NavigationItem {
public:
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::shared_ptr<View>& titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);
    const std::shared_ptr<BarButtonItem>& leftBarButtonItem() const { return left_; }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item);
    const std::shared_ptr<BarButtonItem>& rightBarButtonItem() const { return right_; }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);
    // The title of the back button pointing at this controller; the title when not set.
    const std::optional<std::string>& backTitle() const { return backTitle_; }
    void setBackTitle(std::optional<std::string> title);
    bool hidesBackButton() const { return hidesBack_; }
    void setHidesBackButton(bool hides);
    // The bar's height and its title's type while this item is on top; unset, the kit's own (44 points and
    // the kit's navigation title type).
    const std::optional<double>& barHeight() const { return barHeight_; }
    const std::optional<Font>& titleFont() const { return titleFont_; }
    void setBarStyle(std::optional<double> height, std::optional<Font> titleFont);

    // Called after each change of the item or of its buttons; the bar showing the item sets it.
    void setChangeHandler(std::function<void()> handler);

private:
    void changed() const;

    std::string title_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<BarButtonItem> left_;
    std::shared_ptr<BarButtonItem> right_;
    std::optional<std::string> backTitle_;
    bool hidesBack_ = false;
    std::optional<double> barHeight_;
    std::optional<Font> titleFont_;
    std::function<void()> changed_;
};

} // namespace ui
