/*
 * Swaps the root controller's view in and out of the window and carries one touch at a time from
 * press to release. A press fixes the hit view and the gesture recognizers on its path to the
 * root, and the later moves and the release go to that same set wherever the finger is.
 * Recognizers are served first; once one that cancels touches in views has recognized, the view
 * gets a cancel in place of further input.
 */
#include "platform/ui/Window.h"

#include "platform/ui/AppearanceTransition.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"

namespace ui {

Window::Window(Rect frame) : View(frame) {}

Window::~Window() = default;

void Window::setRootViewController(std::shared_ptr<ViewController> controller)
{
    installRoot(std::move(controller), false, 0);
}

void Window::transitionToRootViewController(std::shared_ptr<ViewController> controller, double duration)
{
    installRoot(std::move(controller), true, duration);
}

void Window::installRoot(std::shared_ptr<ViewController> controller, bool fade, double duration)
{
    auto old = root_;
    // Set before the new view is inserted: viewMovedToWindow() leaves the window's root alone, so
    // the appearance calls come from the transition and are not doubled.
    root_ = controller;
    // An old root whose view was never loaded is not made to load it just to be replaced.
    std::shared_ptr<View> oldView = old && old->isViewLoaded() ? old->viewPtr() : nullptr;
    std::shared_ptr<View> newView = controller ? controller->viewPtr() : nullptr;
    if (newView) {
        newView->setFrame(bounds());
        if (oldView && oldView->superview() == this) insertSubviewAbove(newView, oldView.get());
        else insertSubview(newView, 0);
        if (fade) newView->setAlpha(0);
    }
    appearance::transition(old.get(), controller.get(), fade, [newView] { if (newView) newView->setAlpha(1); },
                           [oldView, newView] {
                               // Installing the same controller again gives the same view twice,
                               // and removing it would empty the window.
                               if (oldView && oldView != newView) oldView->removeFromSuperview();
                           },
                           duration);
}

void Window::makeKeyAndVisible()
{
    setHidden(false);
    Application::shared().showWindow(std::static_pointer_cast<Window>(shared_from_this()));
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow() == this; }

void Window::resignVisible()
{
    // Ends a touch in progress first, so the view and its recognizers do not wait for a release.
    touchCancel();
    Application::shared().hideWindow(this);
}

Responder* Window::nextResponder() const { return &Application::shared(); }

std::vector<std::shared_ptr<GestureRecognizer>> Window::recognizersFor(View& hit, const Touch& touch) const
{
    // A control's own tracking wins over taps recognised by the views around it; their delegates are still
    // asked, as they see every touch of their view.
    const auto* control = dynamic_cast<const Control*>(&hit);
    std::vector<std::shared_ptr<GestureRecognizer>> found;
    for (View* v = &hit; v; v = v->superview())
        for (const auto& g : v->gestureRecognizers()) {
            // With an enabled button inside a view that has a tap recognizer, the outer tap is
            // left out, while recognizers on the button itself stay. A disabled button lets the
            // outer tap through.
            const bool controlWins =
                control && control->isEnabled() && v != &hit && dynamic_cast<TapGestureRecognizer*>(g.get());
            // shouldReceive() stands first because the short circuit would otherwise skip asking
            // it.
            if (g->shouldReceive(touch) && !controlWins) found.push_back(g);
        }
    return found;
}

bool Window::anyRecognized() const
{
    // Needs a tracked touch; callers check tracking_ beforehand.
    for (const auto& g : tracking_->recognizers)
        if (g->hasRecognized() && g->cancelsTouchesInView()) return true;
    return false;
}

bool Window::touchDown(Point p)
{
    touchCancel();
    View* hit = hitTest(p);
    if (!hit) return false;
    Touch touch{p, p, hit, this, mainclock::now()};
    // Shared pointers keep the view and recognizers alive even if the view leaves the tree during
    // the touch.
    tracking_ = Tracking{touch, hit->shared_from_this(), recognizersFor(*hit, touch)};
    for (auto& g : tracking_->recognizers) g->touchBegan(touch);
    if (tracking_ && !anyRecognized()) hit->touchBegan(hit->convertPointFrom(p, nullptr));
    return true;
}

void Window::touchMove(Point p)
{
    if (!tracking_) return;
    tracking_->touch.location = p;
    tracking_->touch.timestamp = mainclock::now();
    // Remembering the state before the move shows when recognition begins. If a pan recognizes on
    // the third move, the view gets moves one and two, a cancel on the third, and nothing from
    // later moves.
    const bool wasRecognized = anyRecognized();
    for (auto& g : tracking_->recognizers) g->touchMoved(tracking_->touch);
    if (!tracking_) return;
    if (!wasRecognized && anyRecognized()) tracking_->view->touchCancelled();
    else if (!wasRecognized) tracking_->view->touchMoved(tracking_->view->convertPointFrom(p, nullptr));
}

void Window::touchUp(Point p)
{
    if (!tracking_) return;
    Tracking t = std::move(*tracking_);
    // Tracking is emptied before anyone is told, so a handler that starts or cancels a touch does
    // not disturb this one. The local copy keeps the receivers alive.
    tracking_.reset();
    t.touch.location = p;
    t.touch.timestamp = mainclock::now();
    bool recognized = false;
    // Recognition is read both before and after touchEnded(), since that call can change it: a
    // gesture may already be recognized, or may be recognized only on release.
    for (auto& g : t.recognizers)
        if (g->hasRecognized() && g->cancelsTouchesInView()) recognized = true;
    for (auto& g : t.recognizers) {
        g->touchEnded(t.touch);
        if (g->hasRecognized() && g->cancelsTouchesInView()) recognized = true;
    }
    if (recognized) t.view->touchCancelled();
    else t.view->touchEnded(t.view->convertPointFrom(p, nullptr));
}

void Window::touchCancel()
{
    if (!tracking_) return;
    Tracking t = std::move(*tracking_);
    tracking_.reset();
    for (auto& g : t.recognizers) g->touchCancelled();
    t.view->touchCancelled();
}

} // namespace ui
