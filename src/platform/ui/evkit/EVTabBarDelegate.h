#pragma once

class EVTabBar;

// Hears which tab button was pressed, by position.
class EVTabBarDelegate {
public:
    virtual ~EVTabBarDelegate() = default;
    virtual void tabBarDidSelectTabAtIndex(EVTabBar&, int) {}
};
