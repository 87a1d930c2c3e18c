#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

namespace ui {

// A menu screen behind a content screen. Opening shrinks the content to the zoom scale and moves its centre
// to the screen's right edge plus `edgeOffset`, uncovering the menu, which then appears. Life-cycle calls follow what is on screen.
class SideMenuController : public ViewController {
public:
    static constexpr double kAnimationDuration = 0.35;

    SideMenuController(std::shared_ptr<ViewController> menu, std::shared_ptr<ViewController> content);

    ViewController* menuViewController() const { return menu_.get(); }
    ViewController* contentViewController() const { return content_.get(); }
    void setContentViewController(std::shared_ptr<ViewController> content, bool animated);

    Color shadowColor = Color::black();
    Point edgeOffset{55, 0};
    double zoomScale = 0.75;

    bool isMenuVisible() const { return open_; }
    void presentMenu(bool animated = true);
    void hideMenu(bool animated = true);

    std::vector<ViewController*> appearanceChildren() const override;

protected:
    void loadView() override;

private:
    Rect openContentFrame() const;
    void install(const std::shared_ptr<ViewController>& child, bool front);

    std::shared_ptr<ViewController> menu_;
    std::shared_ptr<ViewController> content_;
    bool open_ = false;
};

} // namespace ui
