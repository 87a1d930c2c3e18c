/*
 * Holds a stack of child controllers and turns a change of its top into one slide. Push, pop,
 * replace and set each build the wanted stack and pass it to changeStack(), which updates the
 * parent links, places both views and builds two closures, one that moves things and one that
 * cleans up. On screen these go to appearance::transition(); off screen they run at once.
 * insertBelowTop() edits the stack directly, since the top stays. The bar reads the stack through
 * the callbacks given to it in loadView().
 */
#include "platform/ui/NavigationController.h"

#include "platform/ui/AppearanceTransition.h"
#include "platform/ui/Device.h"
#include "platform/ui/ViewAnimator.h"

#include <algorithm>
#include <functional>

namespace ui {

namespace {
constexpr double kPushShadowOpacity = 0.3;
constexpr double kPushShadowOffset = 2;
constexpr double kPushShadowBlur = 6;
} // namespace

NavigationController::NavigationController(std::shared_ptr<ViewController> root)
{
    if (root) {
        adopt(root);
        stack_.push_back(std::move(root));
    }
}

void NavigationController::loadView()
{
    setView(make<View>(Device::current().screenBounds()));
    const double width = view().bounds().width();
    // A hidden bar waits one bar height above the top edge, so showing it later slides it down
    // from there.
    bar_ = make<NavigationBar>(Rect{0, barHidden_ ? -barHeight() : 0, width, barHeight()});
    bar_->setHidden(barHidden_);
    // The controller owns the bar, so a strong pointer in the bar's callbacks would keep both
    // alive for good.
    std::weak_ptr<ViewController> self = shared_from_this();
    bar_->setSource([self] {
        auto nav = std::static_pointer_cast<NavigationController>(self.lock());
        return nav ? nav->barItems() : NavigationBar::Items{};
    }, [self] {
        if (auto nav = std::static_pointer_cast<NavigationController>(self.lock())) nav->popViewController(true);
    });
    view().addSubview(bar_);
    // Only the top's view is needed here; a controller further down has its view fetched when it
    // becomes the top.
    if (auto* top = topViewController()) {
        top->view().setFrame(contentFrame());
        view().insertSubviewBelow(top->viewPtr(), bar_.get());
    }
}

NavigationBar& NavigationController::navigationBar()
{
    // Asking for the view first makes sure loadView() has made the bar.
    viewPtr();
    return *bar_;
}

Rect NavigationController::contentFrame() const
{
    const Rect bounds = isViewLoaded() ? view_->bounds() : Device::current().screenBounds();
    if (barHidden_) return bounds;
    // With bounds of 320 × 568 and a bar of 44 the content is 320 × 524, starting at y 44.
    return {bounds.minX(), bounds.minY() + barHeight(), bounds.width(), bounds.height() - barHeight()};
}

double NavigationController::barHeight() const
{
    const auto* top = topViewController();
    return top && top->navigationItem().barHeight() ? *top->navigationItem().barHeight() : NavigationBar::kHeight;
}

Rect NavigationController::barFrame() const
{
    const double width = isViewLoaded() ? view_->bounds().width() : Device::current().screenBounds().width();
    return {0, barHidden_ ? -barHeight() : 0, width, barHeight()};
}

// The pointers reach into controllers the stack owns, so they are for immediate use, as in the
// bar's layout, and not for keeping.
NavigationBar::Items NavigationController::barItems() const
{
    NavigationBar::Items items;
    if (!stack_.empty()) items.top = &stack_.back()->navigationItem();
    if (stack_.size() > 1) items.previous = &stack_[stack_.size() - 2]->navigationItem();
    return items;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    if (hidden == barHidden_) return;
    // Must be set before the frames are worked out, as contentFrame() and barFrame() both read it.
    barHidden_ = hidden;
    if (!isViewLoaded()) return;
    auto bar = bar_;
    auto top = topViewController() ? topViewController()->viewPtr() : nullptr;
    const Rect content = contentFrame(), barTarget = barFrame();
    // The bar has to be visible while it slides, out as well as in; the completion hides it if
    // needed.
    bar->setHidden(false);
    ViewAnimator::shared().animate(
        animated ? appearance::kDefaultDuration : 0,
        [bar, top, content, barTarget] {
            bar->setFrame(barTarget);
            // Only the height follows the bar: a screen sliding in keeps its place in the slide.
            if (top) top->setFrame({top->frame().minX(), content.minY(), content.width(), content.height()});
        },
        [bar, self = weak_from_this()](bool) {
            auto nav = std::static_pointer_cast<NavigationController>(self.lock());
            // Reads the flag as it stands at the end, not the value asked for at the start, so a
            // later call made during the slide wins.
            if (nav) bar->setHidden(nav->barHidden_);
        });
}

void NavigationController::adopt(const std::shared_ptr<ViewController>& controller)
{
    addChildViewController(controller);
}

void NavigationController::release(const std::shared_ptr<ViewController>& controller)
{
    // A controller that has since moved to another parent is left alone.
    if (controller->parentViewController() == this) controller->removeFromParentViewController();
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated)
{
    // A controller already in the stack is not pushed twice; the call does nothing.
    if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) return;
    Stack next = stack_;
    next.push_back(std::move(controller));
    changeStack(std::move(next), animated, Direction::Forward);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated)
{
    if (stack_.size() < 2) return nullptr;
    auto top = stack_.back();
    changeStack(Stack(stack_.begin(), stack_.end() - 1), animated, Direction::Back);
    return top;
}

NavigationController::Stack NavigationController::popToRootViewController(bool animated)
{
    if (stack_.empty()) return {};
    return popToViewController(stack_.front().get(), animated);
}

NavigationController::Stack NavigationController::popToViewController(const ViewController* controller,
                                                                       bool animated)
{
    auto it = std::find_if(stack_.begin(), stack_.end(), [&](const auto& c) { return c.get() == controller; });
    if (it == stack_.end()) return {};
    // With A, B, C, D and B as the target this returns C, D. If the target is already on top the
    // list is empty and nothing changes, and an unknown target also gives an empty list.
    Stack popped(it + 1, stack_.end());
    if (!popped.empty()) changeStack(Stack(stack_.begin(), it + 1), animated, Direction::Back);
    return popped;
}

void NavigationController::setViewControllers(Stack controllers, bool animated)
{
    std::erase(controllers, nullptr);
    // The slide goes back if the new top is already in the stack: from A, B, C, setting A, B
    // slides back while setting A, D slides forward.
    const bool backwards = !controllers.empty() && !stack_.empty() &&
                           std::find(stack_.begin(), stack_.end(), controllers.back()) != stack_.end();
    changeStack(std::move(controllers), animated, backwards ? Direction::Back : Direction::Forward);
}

void NavigationController::insertBelowTop(std::shared_ptr<ViewController> controller)
{
    if (!controller || stack_.empty()) return;
    adopt(controller);
    stack_.insert(stack_.end() - 1, std::move(controller));
}

void NavigationController::replaceTopViewController(std::shared_ptr<ViewController> controller, bool animated)
{
    if (!controller) return;
    Stack next = stack_;
    // On an empty stack there is nothing to drop, so this acts as a push.
    if (!next.empty()) next.pop_back();
    next.push_back(std::move(controller));
    changeStack(std::move(next), animated, Direction::Forward);
}

void NavigationController::changeStack(Stack controllers, bool animated, Direction direction)
{
    auto oldTop = stack_.empty() ? nullptr : stack_.back();
    auto newTop = controllers.empty() ? nullptr : controllers.back();
    // Controllers that leave from below the top go at once. The old top stays a child for now,
    // because its view is still to slide out; `finish` releases it.
    for (auto& c : stack_)
        if (std::find(controllers.begin(), controllers.end(), c) == controllers.end() && c != oldTop) release(c);
    for (auto& c : controllers) adopt(c);
    stack_ = std::move(controllers);
    // With the same top only the controllers beneath have changed, so no view has to move.
    if (oldTop == newTop) return;
    const bool onScreen = isVisible();
    // Loads the view if need be, and with it the bar used from here on.
    auto container = viewPtr();
    bar_->setNeedsLayout();
    const Rect bounds = contentFrame();
    std::shared_ptr<View> inView = newTop ? newTop->viewPtr() : nullptr;
    // A view that was never loaded is not loaded just to leave.
    std::shared_ptr<View> outView = oldTop && oldTop->isViewLoaded() ? oldTop->viewPtr() : nullptr;
    const double width = bounds.width();
    // At width 320 a push brings the new view in from 320 and moves the old one to -96; a pop runs
    // the same path in reverse, in from -96 and out to 320.
    const double enterFrom = direction == Direction::Forward ? width : -width * 0.3;
    const double exitTo = direction == Direction::Forward ? -width * 0.3 : width;
    if (inView) {
        inView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        inView->setFrame(animated ? bounds.offsetBy(enterFrom, 0) : bounds);
        // A pushed view goes over the old one, a popped-to view under it so that the old one
        // uncovers it. Both stay below the bar.
        if (direction == Direction::Forward || !outView) container->insertSubviewBelow(inView, bar_.get());
        else container->insertSubviewBelow(inView, outView.get());
    }
    // The screen that left is let go when the slide ends, unless it came back meanwhile (pushed again before
    // its pop had ended): it keeps its container then, so its own back button still works.
    std::function<void()> finish = [this, outView, inView, oldTop, self = shared_from_this()] {
        if (outView && outView != inView && outView->superview() && topViewController() != oldTop.get())
            outView->removeFromSuperview();
        const bool oldRemains = oldTop && std::find(stack_.begin(), stack_.end(), oldTop) != stack_.end();
        if (oldTop && !oldRemains && oldTop->parentViewController() == this) release(oldTop);
    };
    // The arriving screen may hide or show the bar as it appears, or have a bar of its own height: the slide ends
    // in the frame the bar leaves.
    std::function<void()> slide = [this, inView, outView, exitTo, self = shared_from_this()] {
        const Rect target = contentFrame();
        bar_->setFrame(barFrame());
        if (inView) inView->setFrame(target);
        if (outView && outView != inView) outView->setFrame(target.offsetBy(exitTo, 0));
    };
    // The incoming screen of an animated push casts a shadow on the one it covers while it slides in.
    const bool shades = onScreen && animated && inView && direction == Direction::Forward && outView &&
                        inView->layer().shadowOpacity == 0;
    if (shades) {
        const Size offset = inView->layer().shadowOffset;
        const double blur = inView->layer().shadowRadius;
        inView->layer().shadowOpacity = kPushShadowOpacity;
        inView->layer().shadowOffset = {-kPushShadowOffset, 0};
        inView->layer().shadowRadius = kPushShadowBlur;
        // Wraps the earlier closure: the shadow is put back first, then the clean-up runs. Opacity
        // returns to 0 because `shades` required it to be 0.
        finish = [finish, inView, offset, blur] {
            inView->layer().shadowOpacity = 0;
            inView->layer().shadowOffset = offset;
            inView->layer().shadowRadius = blur;
            finish();
        };
    }
    if (onScreen && animated) {
        // The titles cross-fade and move with the screens.
        bar_->beginTitleTransition(direction == Direction::Forward);
        // The bar's frame has to be set before moveTitles(), which lays the new title out inside
        // it.
        slide = [slide, bar = bar_] {
            slide();
            bar->moveTitles();
        };
        finish = [finish, bar = bar_] {
            bar->endTitleTransition();
            finish();
        };
    }
    if (onScreen) appearance::transition(oldTop.get(), newTop.get(), animated, slide, finish);
    else {
        // The same two steps without a clock or appearance calls, so a view placed at the start of
        // a slide still ends in its proper frame.
        slide();
        finish();
    }
}

ViewController* NavigationController::findFromBottom(const Predicate& match) const
{
    for (const auto& c : stack_)
        if (match(*c)) return c.get();
    return nullptr;
}

ViewController* NavigationController::findFromTop(const Predicate& match) const
{
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
        if (match(**it)) return it->get();
    return nullptr;
}

// Just the top, whose view is the one showing; none for an empty stack.
std::vector<ViewController*> NavigationController::appearanceChildren() const
{
    if (stack_.empty()) return {};
    return {stack_.back().get()};
}

} // namespace ui
