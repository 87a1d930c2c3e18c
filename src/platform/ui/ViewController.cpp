/*
 * Loads a screen's view on first use, links controllers as parent and child or as presenter and
 * presented, and turns those changes into appearance callbacks. Ownership runs one way: a
 * controller holds its view, its children and the controller it presents by shared pointer, while
 * the pointers back are raw and have to be cleared by hand. The begin and end halves of an
 * appearance transition share one state, so repeated calls fall away, and both pass on to the
 * visible children. Controllers must be owned by a shared_ptr, because these paths call
 * shared_from_this().
 */
#include "platform/ui/ViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/AppearanceTransition.h"
#include "platform/ui/Device.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

ViewController::ViewController(std::string layoutName) : layoutName_(std::move(layoutName)) {}

ViewController::~ViewController()
{
    forgetFirstResponder();
    // The view, the children and the presented controller may be held elsewhere and outlive this
    // object, so their raw pointers back to it are cleared.
    if (view_) view_->controller_ = nullptr;
    for (auto& child : children_) child->parent_ = nullptr;
    if (presented_) presented_->presenting_ = nullptr;
}

void ViewController::setTitle(std::string title)
{
    navigationItem_.setTitle(title);
    title_ = std::move(title);
}

void ViewController::setPlainViewColor(Color color)
{
    plainViewColor_ = color;
    if (plainView_) view_->setBackgroundColor(color);
}

View& ViewController::view() { return *viewPtr(); }

std::shared_ptr<View> ViewController::viewPtr()
{
    // While loadView() runs, view_ is still empty, so an override that calls view() before
    // setView() would start loading again. viewDidLoad() comes after the view is set and may use
    // it freely.
    if (!view_) {
        loadView();
        if (!view_) {
            setView(make<View>(Device::current().screenBounds()));
            // Has to follow setView(), which clears the flag. A true plainView_ therefore implies
            // that view_ is set, which setPlainViewColor() relies on.
            plainView_ = true;
            if (plainViewColor_) view_->setBackgroundColor(*plainViewColor_);
        }
        viewDidLoad();
    }
    return view_;
}

void ViewController::loadView()
{
    if (auto layout = LayoutRegistry::shared().build(layoutName_, *this)) setView(std::move(layout));
}

void ViewController::setView(std::shared_ptr<View> view)
{
    if (view_) view_->controller_ = nullptr;
    view_ = std::move(view);
    plainView_ = false;
    if (view_) view_->controller_ = this;
}

void ViewController::layoutView()
{
    viewWillLayoutSubviews();
    view_->layoutSubviews();
    viewDidLayoutSubviews();
}

// Links the controllers only; putting the child's view into the tree is left to the caller. A
// child of another parent is moved, and one already here keeps its place.
void ViewController::addChildViewController(std::shared_ptr<ViewController> child)
{
    if (!child || child.get() == this) return;
    if (child->parent_ == this) return;
    child->removeFromParentViewController();
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void ViewController::removeFromParentViewController()
{
    if (!parent_) return;
    // The parent's list may hold the last reference, and erasing it would otherwise destroy this
    // object in the middle of the call.
    auto keep = shared_from_this();
    auto& siblings = parent_->children_;
    parent_ = nullptr;
    std::erase_if(siblings, [&](const auto& c) { return c.get() == this; });
}

NavigationController* ViewController::navigationController() const
{
    // The search starts at the parent, so a navigation controller gets the one around it, not
    // itself.
    for (ViewController* p = parent_; p; p = p->parent_)
        if (auto* nav = dynamic_cast<NavigationController*>(p)) return nav;
    return nullptr;
}

ViewController& ViewController::presentationRoot()
{
    ViewController* root = this;
    while (root->parent_) root = root->parent_;
    return *root;
}

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion)
{
    ViewController& presenter = presentationRoot();
    Window* window = presenter.isViewLoaded() ? presenter.view().window() : nullptr;
    if (!controller || presenter.presented_ || !window) {
        fnd::Log::warning("ui", "cannot present: the presenter is not in a window or already presents");
        return;
    }
    // Both links are set before the view enters the window: viewMovedToWindow() returns early for
    // a linked controller, which leaves the appearance calls to the transition alone.
    presenter.presented_ = controller;
    controller->presenting_ = &presenter;
    auto shown = controller->viewPtr();
    const Rect bounds = window->bounds();
    shown->setFrame(animated ? bounds.offsetBy(0, bounds.height()) : bounds);
    window->addSubview(shown);
    auto below = presenter.viewPtr();
    appearance::transition(&presenter, controller.get(), animated, [shown, bounds] { shown->setFrame(bounds); },
                           [below, shown, completion] {
                               // If the new view has already been taken out again by the time the
                               // transition ends, the presenter's view must stay.
                               if (shown->superview()) below->removeFromSuperview();
                               if (completion) completion();
                           },
                           appearance::kDefaultDuration, appearance::DidOrder::ArrivingFirst);
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    if (!presented_) {
        ViewController& root = presentationRoot();
        // With no presenter either, nothing happens and the completion is not called.
        if (root.presenting_) root.presenting_->dismissViewController(animated, std::move(completion));
        return;
    }
    // The whole chain above this controller goes; only its top is on screen, the others leave silently.
    std::vector<std::shared_ptr<ViewController>> chain;
    // When A presents B and B presents C, dismissing from A gives the chain B, C. B's view is
    // removed at once and C's slides out. The vector takes over the ownership that the cleared
    // presented_ links held.
    for (ViewController* c = this; c->presented_; c = chain.back().get()) {
        chain.push_back(c->presented_);
        c->presented_ = nullptr;
        chain.back()->presenting_ = nullptr;
    }
    for (std::size_t i = 0; i + 1 < chain.size(); ++i)
        if (chain[i]->isViewLoaded()) chain[i]->view().removeFromSuperview();
    auto shown = chain.back()->viewPtr();
    if (Window* window = shown->window()) {
        // Presenting took this view out of the window, so it goes back in beneath the leaving one,
        // at the window's present size.
        window->insertSubviewBelow(viewPtr(), shown.get());
        view().setFrame(window->bounds());
    }
    const Rect gone = shown->frame().offsetBy(0, shown->frame().height());
    auto self = shared_from_this();
    // The end handler's copy of the chain keeps the dismissed controllers alive until the last
    // view is off the screen.
    appearance::transition(chain.back().get(), this, animated, [shown, gone] { shown->setFrame(gone); },
                           [shown, chain, completion] {
                               shown->removeFromSuperview();
                               if (completion) completion();
                           });
}

void ViewController::viewMovedToWindow(bool inWindow)
{
    if (parent_ || presenting_ || presented_) return;
    if (Window* window = view_->window(); window && window->rootViewController() == this) return;
    beginAppearanceTransition(inWindow, false);
    endAppearanceTransition();
}

void ViewController::setAction(const std::string& name, std::function<void(View*)> action)
{
    actions_[name] = std::move(action);
}

bool ViewController::invokeAction(const std::string& name, View* sender)
{
    auto it = actions_.find(name);
    if (it == actions_.end()) return false;
    // Calls a copy, because the action may replace its own entry through setAction() while it is
    // running.
    auto action = it->second;
    action(sender);
    return true;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    // A transition can turn round halfway: from Appearing, a call with false goes straight to
    // viewWillDisappear(), and viewDidAppear() is never sent for that appearance.
    const bool shown = appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing;
    if (appearing == shown) return;
    transitionAnimated_ = animated;
    auto keep = shared_from_this();
    if (appearing) {
        // The state changes before the callback, so a repeated call from inside viewWillAppear()
        // is ignored. The view is loaded first so that the callback can use it.
        appearance_ = Appearance::Appearing;
        viewPtr();
        viewWillAppear(animated);
    } else {
        appearance_ = Appearance::Disappearing;
        viewWillDisappear(animated);
    }
    for (ViewController* child : appearanceChildren()) child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    auto keep = shared_from_this();
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(transitionAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(transitionAnimated_);
    } else {
        // An end without a matching begin stops here and does not reach the children.
        return;
    }
    for (ViewController* child : appearanceChildren()) child->endAppearanceTransition();
}

std::vector<ViewController*> ViewController::appearanceChildren() const
{
    std::vector<ViewController*> visible;
    // Unloaded children are skipped, so asking for the list never loads a view here.
    for (const auto& child : children_)
        if (child->isViewLoaded() && view_ && child->view_->isDescendantOf(view_.get())) visible.push_back(child.get());
    return visible;
}

Responder* ViewController::nextResponder() const
{
    if (view_ && view_->superview()) return view_->superview();
    if (parent_) return parent_;
    if (presenting_) return presenting_;
    return nullptr;
}

} // namespace ui
