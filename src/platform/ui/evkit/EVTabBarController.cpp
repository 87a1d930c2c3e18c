/*
 * Connects a tab bar to a list of screens by position: the bar reports an index, and the screen at
 * that index becomes the content. The content view sits at index 0 of the controller's view, so
 * the bar stays on top of it. A screen can be selected before the view is loaded; viewDidLoad()
 * then puts its view in place.
 */
#include "platform/ui/evkit/EVTabBarController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/evkit/EVTabBarChild.h"

namespace {
void tell(ui::ViewController& screen, EVTabBarController* controller)
{
    if (auto* child = dynamic_cast<EVTabBarChild*>(&screen)) child->setEvTabBarController(controller);
}
} // namespace

void EVTabBarController::viewDidLoad()
{
    if (selected_) {
        content_ = selected_->viewPtr();
        content_->setFrame(view().bounds());
    } else {
        content_ = ui::make<ui::View>(view().bounds());
    }
    view().insertSubview(content_, 0);
    loadTabBar();
}

void EVTabBarController::loadTabBar()
{
    if (tabBar_) tabBar_->removeFromSuperview();
    tabBar_ = ui::make<EVTabBar>();
    const ui::Rect bar = tabBar_->frame();
    tabBar_->setFrame({0, view().bounds().height() - bar.height(), bar.width(), bar.height()});
    // The bar holds its delegate weakly, so this link adds no ownership cycle; shared_from_this()
    // needs the controller to be owned by a shared pointer already.
    tabBar_->setDelegate(std::static_pointer_cast<EVTabBarController>(shared_from_this()));
    view().addSubview(tabBar_);
}

void EVTabBarController::setViewControllers(Screens screens)
{
    for (auto& old : screens_) old->removeFromParentViewController();
    screens_ = std::move(screens);
    for (auto& screen : screens_) {
        addChildViewController(screen);
        tell(*screen, this);
        // This reaches the screens on the navigation stack at this moment; ones pushed later are
        // not told here.
        if (auto* nav = dynamic_cast<ui::NavigationController*>(screen.get()))
            for (auto& inner : nav->viewControllers()) tell(*inner, this);
    }
    if (!screens_.empty()) setSelectedViewController(screens_.front());
}

void EVTabBarController::tabBarDidSelectTabAtIndex(EVTabBar&, int index)
{
    // A tab without a screen at its position changes nothing.
    if (index < 0 || index >= static_cast<int>(screens_.size())) return;
    const auto& screen = screens_[index];
    if (screen != selected_) return setSelectedViewController(screen);
    if (auto* nav = dynamic_cast<ui::NavigationController*>(screen.get())) nav->popToRootViewController(true);
}

void EVTabBarController::setSelectedViewController(std::shared_ptr<ui::ViewController> screen)
{
    if (!screen || screen == selected_) return;
    const bool visible = isViewLoaded() && appearance() == Appearance::Appeared;
    auto old = selected_;
    // Both transitions begin before the views are swapped and end after it, so each screen gets
    // its callbacks around the real change. While the controller itself is not on show, none are
    // sent.
    if (visible && old) old->beginAppearanceTransition(false, false);
    if (visible) screen->beginAppearanceTransition(true, false);
    selected_ = screen;
    if (isViewLoaded()) {
        if (content_) content_->removeFromSuperview();
        content_ = screen->viewPtr();
        content_->setFrame(view().bounds());
        view().insertSubview(content_, 0);
    }
    if (visible && old) old->endAppearanceTransition();
    if (visible) screen->endAppearanceTransition();
}
