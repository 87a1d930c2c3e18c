#pragma once

#include "platform/ui/ViewController.h"
#include "platform/ui/evkit/EVTabBar.h"

#include <memory>
#include <vector>

// Shows one of several screens above a tab bar along the bottom edge and switches screens when a tab is
// pressed; pressing the tab of the shown navigation screen again returns it to its root.
class EVTabBarController : public ui::ViewController, public EVTabBarDelegate {
public:
    using Screens = std::vector<std::shared_ptr<ui::ViewController>>;

    EVTabBarController() = default;

    EVTabBar* tabBar() const { return tabBar_.get(); }
    const Screens& viewControllers() const { return screens_; }
    void setViewControllers(Screens screens);
    ui::ViewController* selectedViewController() const { return selected_.get(); }
    void setSelectedViewController(std::shared_ptr<ui::ViewController> screen);
    ui::View* contentView() const { return content_.get(); }

    void tabBarDidSelectTabAtIndex(EVTabBar& bar, int index) override;

protected:
    void viewDidLoad() override;

private:
    void loadTabBar();

    Screens screens_;
    std::shared_ptr<ui::ViewController> selected_;
    std::shared_ptr<ui::View> content_;
    std::shared_ptr<EVTabBar> tabBar_;
};
