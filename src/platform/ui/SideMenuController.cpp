/*
 * Keeps a menu behind a content view and reveals it by shrinking the content and moving it to the
 * right. open_ holds the state and changes before anything moves; appearanceChildren() lists the
 * menu only while it is true. On screen, changes go through appearance::transition() with the
 * controllers that come and go; off screen they are applied directly.
 */
#include "platform/ui/SideMenuController.h"

#include "platform/ui/AppearanceTransition.h"
#include "platform/ui/Device.h"
#include "platform/ui/ViewAnimator.h"

namespace ui {

SideMenuController::SideMenuController(std::shared_ptr<ViewController> menu, std::shared_ptr<ViewController> content)
    : menu_(std::move(menu)), content_(std::move(content))
{
    if (menu_) addChildViewController(menu_);
    if (content_) addChildViewController(content_);
}

void SideMenuController::loadView()
{
    setView(make<View>(Device::current().screenBounds()));
    // The menu goes to the bottom of the view and the content on top, and the menu stays hidden
    // until it is first opened.
    install(menu_, false);
    if (menu_) menu_->view().setHidden(true);
    install(content_, true);
}

void SideMenuController::install(const std::shared_ptr<ViewController>& child, bool front)
{
    if (!child) return;
    auto v = child->viewPtr();
    v->setFrame(view().bounds());
    if (front) view().addSubview(v);
    else view().insertSubview(v, 0);
}

Rect SideMenuController::openContentFrame() const
{
    // The shrunk content's centre moves to the screen's right edge plus the edge offset.
    const Rect b = Device::current().screenBounds();
    const double w = b.width() * zoomScale, h = b.height() * zoomScale;
    // On a 320-wide screen with zoomScale 0.5 and no offset, w is 160 and x is 240, so the centre
    // lies at 320 and half of the content stays visible.
    return {b.width() + edgeOffset.x - w / 2, b.midY() + edgeOffset.y - h / 2, w, h};
}

void SideMenuController::presentMenu(bool animated)
{
    if (open_ || !menu_) return;
    open_ = true;
    View& content = content_->view();
    content.layer().shadowColor = shadowColor;
    content.layer().shadowOpacity = 0.6;
    menu_->view().setHidden(false);
    const Rect target = openContentFrame();
    auto transition = [this, &content, target] {
        content.setTransform(AffineTransform::scale(zoomScale, zoomScale));
        // Only the target's centre is used, as the transform already gives the size.
        content.setCenter(target.center());
    };
    if (isVisible()) appearance::transition(nullptr, menu_.get(), animated, transition, {}, kAnimationDuration);
    else transition();
}

void SideMenuController::hideMenu(bool animated)
{
    if (!open_) return;
    open_ = false;
    View& content = content_->view();
    const Rect full = view().bounds();
    auto menuView = menu_->viewPtr();
    auto transition = [&content, full] {
        content.setTransform(AffineTransform::identity());
        content.setCenter(full.center());
    };
    auto done = [menuView, this] {
        // The menu may have been opened again while it was closing; it must then stay visible.
        if (!open_) menuView->setHidden(true);
    };
    if (isVisible()) appearance::transition(menu_.get(), nullptr, animated, transition, done, kAnimationDuration);
    else {
        transition();
        done();
    }
}

void SideMenuController::setContentViewController(std::shared_ptr<ViewController> content, bool animated)
{
    // Choosing the current content again, or none, just closes the menu.
    if (!content || content == content_) return hideMenu(animated);
    auto old = content_;
    content_ = content;
    addChildViewController(content);
    if (isViewLoaded()) {
        install(content, true);
        // The new content takes the old one's scale and place, so it appears where the shrunk
        // content stood and hideMenu() can bring it to full size from there.
        content->view().setTransform(old->view().transform());
        content->view().setCenter(old->view().center());
    }
    const bool onScreen = isVisible();
    auto oldView = old ? old->viewPtr() : nullptr;
    auto finish = [old, oldView, this] {
        if (oldView) oldView->removeFromSuperview();
        if (old && old != content_) old->removeFromParentViewController();
    };
    // The swap itself is not animated; only the closing of the menu below follows the animated
    // flag.
    if (onScreen) appearance::transition(old.get(), content.get(), false, [] {}, finish);
    else finish();
    hideMenu(animated);
}

std::vector<ViewController*> SideMenuController::appearanceChildren() const
{
    std::vector<ViewController*> list;
    if (content_) list.push_back(content_.get());
    if (open_ && menu_) list.push_back(menu_.get());
    return list;
}

} // namespace ui
