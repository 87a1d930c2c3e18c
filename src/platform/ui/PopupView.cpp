/*
 * Shows a panel over a half-transparent backdrop that fills its host, fading in and out. make()
 * wires a tap recognizer with the popup as its delegate, so touches inside the panel are left to
 * the panel, while a tap outside may dismiss the popup.
 */
#include "platform/ui/PopupView.h"

#include "platform/ui/Application.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewAnimator.h"
#include "platform/ui/Window.h"

namespace ui {

PopupView::PopupView(std::shared_ptr<View> panel) : panel_(std::move(panel))
{
    setBackgroundColor(Color::white(0, 0.5));
    addSubview(panel_);
}

std::shared_ptr<PopupView> PopupView::make(std::shared_ptr<View> panel)
{
    auto popup = std::shared_ptr<PopupView>(new PopupView(std::move(panel)));
    // Held weakly because the popup owns the recognizer, which owns this handler; a strong pointer
    // would keep all three alive forever.
    auto tap = std::make_shared<TapGestureRecognizer>([weak = std::weak_ptr<PopupView>(popup)](GestureRecognizer&) {
        auto self = weak.lock();
        if (!self || !self->closesOnOutsideTap) return;
        if (self->onOutsideTap) self->onOutsideTap();
        self->dismiss(true);
    });
    tap->setDelegate(popup);
    popup->addGestureRecognizer(tap);
    return popup;
}

bool PopupView::gestureShouldReceiveTouch(GestureRecognizer&, const Touch& touch)
{
    return touch.view && !touch.view->isDescendantOf(panel_.get());
}

void PopupView::show(View* host, bool animated)
{
    if (!host) host = Application::shared().topmostWindow();
    if (!host) return;
    setFrame(host->bounds());
    // An origin of (0, 0) counts as not yet placed, so such a panel is centred; another origin is
    // kept.
    if (panel_->frame().origin == Point{})
        panel_->setCenter(bounds().center());
    host->addSubview(shared_from_this());
    setAlpha(animated ? 0 : 1);
    if (animated) ViewAnimator::shared().animate(kAnimationDuration, [this] { setAlpha(1); });
}

void PopupView::dismiss(bool animated, std::function<void()> completion)
{
    // A popup already closing or without a superview returns here, and its completion is not
    // called.
    if (dismissing_ || !superview()) return;
    dismissing_ = true;
    auto self = shared_from_this();
    ViewAnimator::shared().animate(animated ? kAnimationDuration : 0, [this] { setAlpha(0); },
                                   [self, completion](bool) {
                                       // self keeps the popup alive after its superview lets go,
                                       // and the completion runs with the popup already removed.
                                       self->removeFromSuperview();
                                       if (completion) completion();
                                   });
}

} // namespace ui
