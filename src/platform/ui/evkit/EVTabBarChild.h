#pragma once

class EVTabBarController;

// A screen that wants to know the tab bar controller it is shown in.
class EVTabBarChild {
public:
    virtual ~EVTabBarChild() = default;
    virtual void setEvTabBarController(EVTabBarController* controller) = 0;
};
