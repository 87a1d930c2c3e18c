/*
 * Scrolls by moving the origin of the view's bounds, driven by a pan, a direct call or a repeating
 * timer. Each move sets the origin, then calls didScroll(), then tells the delegate. At most one
 * offset animation runs: a new one, a direct move or a new drag stops it without its end callback.
 * While dragging_ is true the main run loop is in tracking mode, so every way out of a drag has to
 * reach setDragging(false).
 */
#include "platform/ui/ScrollView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/AnimationCurve.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr double kFrameInterval = 1.0 / 60;
// Fast at first, then slowing: half the time covers 0.75 of the way.
double easeOut(double t) { return 1 - (1 - t) * (1 - t); }
} // namespace

ScrollView::ScrollView(Rect frame) : View(frame)
{
    setClipsToBounds(true);
    addGestureRecognizer(std::make_shared<PanGestureRecognizer>(
        [this](GestureRecognizer& g) { pan(static_cast<PanGestureRecognizer&>(g)); }));
}

ScrollView::~ScrollView()
{
    // Both timers live outside the view and the animation's closure holds a raw this, so it must
    // be stopped before the view goes.
    stopAnimation();
    if (insetTimer_) insetTimer_->invalidate();
    // A view destroyed in mid-drag would otherwise leave the main loop in tracking mode.
    setDragging(false);
}

void ScrollView::setDragging(bool dragging)
{
    // While a finger drags the content the main loop tracks it: the default mode's timers and delayed calls wait.
    if (dragging == dragging_) return;
    dragging_ = dragging;
    fnd::RunLoop::main()->setTracking(dragging);
}

void ScrollView::setContentSize(Size size) { contentSize_ = size; }

void ScrollView::setContentOffset(Point offset, bool animated)
{
    stopAnimation();
    if (animated) {
        animateOffset(offset, kScrollAnimationDuration, [this] {
            if (auto d = delegate()) d->scrollViewDidEndScrollingAnimation(*this);
        });
        return;
    }
    // An unchanged offset is silent, with no didScroll() and no delegate call, though a running
    // animation has been stopped by now.
    if (offset == contentOffset()) return;
    setBoundsOrigin(offset);
    didScroll();
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset, double duration, AnimationCurve curve)
{
    animateOffset(offset, duration, [this] {
        if (auto d = delegate()) d->scrollViewDidEndScrollingAnimation(*this);
    }, curve);
}

void ScrollView::setContentInset(EdgeInsets inset)
{
    inset_ = inset;
    // During a drag the offset is left to the finger; the release settles it into the new range.
    if (!dragging_ && !animation_) setContentOffset(clampedOffset());
}

void ScrollView::animateContentInset(EdgeInsets inset, double duration, std::function<void()> completion)
{
    inset_ = inset;
    if (!dragging_ && !animation_ && clampedOffset() != contentOffset()) animateOffset(clampedOffset(), duration, {});
    // The completion has its own timer, so it runs even when the offset had no need to move or its
    // animation was interrupted. A second call before the end invalidates this timer, and the
    // first completion is then dropped.
    if (insetTimer_) insetTimer_->invalidate();
    insetTimer_ = fnd::Timer::schedule(
        fnd::seconds(duration), false, [done = std::move(completion)] { if (done) done(); }, fnd::RunLoop::main(),
        fnd::RunLoop::Mode::Common);
}

Point ScrollView::minimumOffset() const { return {-inset_.left, -inset_.top}; }

Point ScrollView::maximumOffset() const
{
    const Point low = minimumOffset();
    // With no top inset, content 1000 high, a bottom inset of 20 and a 480-high view give 540.
    // Content shorter than the view gives the minimum itself, so it rests at the top, and low
    // never exceeds high in the clamps.
    return {std::max(low.x, contentSize_.width + inset_.right - bounds().width()),
            std::max(low.y, contentSize_.height + inset_.bottom - bounds().height())};
}

bool ScrollView::scrollsHorizontally() const
{
    return alwaysBounceHorizontal || contentSize_.width + inset_.left + inset_.right > bounds().width();
}

bool ScrollView::scrollsVertically() const
{
    return alwaysBounceVertical || contentSize_.height + inset_.top + inset_.bottom > bounds().height();
}

void ScrollView::pan(PanGestureRecognizer& recognizer)
{
    if (!scrollEnabled) return;
    if (recognizer.state() == GestureRecognizer::State::Began) {
        // A stroke across the only way this view scrolls is not a drag of it (a row's swipe in a list, a
        // vertical stroke over a horizontal strip): it neither moves nor tells its delegate.
        const Point t = recognizer.translation();
        const bool sideways = std::abs(t.x) > std::abs(t.y);
        // A stroke of (30, 5) in a list that scrolls only vertically is across, so the list
        // yields. When neither way scrolls, this is false.
        const bool across = sideways ? !scrollsHorizontally() && scrollsVertically()
                                     : !scrollsVertically() && scrollsHorizontally();
        // Decided once at Began and kept for the whole stroke. The inner view must have had its
        // own Began first, since that is what sets its isDragging().
        yielding_ = across || innerScrollViewIsDragging(recognizer);
    }
    if (yielding_) return;
    switch (recognizer.state()) {
    case GestureRecognizer::State::Began:
        stopAnimation();
        // The stopped animation will not run the callback that clears this flag, so it is cleared
        // here.
        decelerating_ = false;
        setDragging(true);
        dragStart_ = contentOffset();
        if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
        // Began already carries some translation, which is applied at once.
        [[fallthrough]];
    case GestureRecognizer::State::Changed: {
        const Point t = recognizer.translation();
        Point next = dragStart_;
        if (scrollsHorizontally()) next.x -= t.x;
        // The translation counts from the start of the stroke, hence dragStart_ and not the
        // current offset: from 100, a finger moved up by 30 (t.y = -30) gives 130.
        if (scrollsVertically()) next.y -= t.y;
        if (!bounces) {
            next.x = std::clamp(next.x, minimumOffset().x, maximumOffset().x);
            next.y = std::clamp(next.y, minimumOffset().y, maximumOffset().y);
        }
        setContentOffset(next);
        break;
    }
    case GestureRecognizer::State::Ended: {
        // The delegate may change the inset on release (pull-to-refresh), so the resting place is found after.
        const bool willSettle = settledOffset() != contentOffset();
        // dragging_ is still true during this call, so an inset set in it does not move the
        // offset; settledOffset() below takes it into account.
        if (auto d = delegate()) d->scrollViewDidEndDragging(*this, willSettle);
        setDragging(false);
        const Point target = settledOffset();
        if (target == contentOffset()) {
            // The delegate was told that settling would follow, so it gets the matching end even
            // if its own inset change left nothing to move.
            if (willSettle) if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
            break;
        }
        decelerating_ = true;
        animateOffset(target, kSettleDuration, [this] {
            decelerating_ = false;
            if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
        });
        break;
    }
    default: setDragging(false); break;
    }
}

bool ScrollView::innerScrollViewIsDragging(const PanGestureRecognizer& recognizer) const
{
    Window* w = window();
    if (!w) return false;
    for (View* v = w->hitTest(recognizer.locationInView(nullptr)); v && v != this; v = v->superview())
        if (auto* inner = dynamic_cast<ScrollView*>(v); inner && inner->isDragging()) return true;
    return false;
}

Point ScrollView::clampedOffset() const
{
    const Point low = minimumOffset(), high = maximumOffset(), p = contentOffset();
    return {std::clamp(p.x, low.x, high.x), std::clamp(p.y, low.y, high.y)};
}

Point ScrollView::settledOffset() const
{
    const Point low = minimumOffset(), high = maximumOffset();
    Point p = contentOffset();
    if (pagingEnabled && bounds().width() > 0 && bounds().height() > 0) {
        // Goes to the nearest page: 500 in a 320-wide view is 1.56 pages, rounds to 2 and gives
        // 640, which the clamp below may still reduce.
        p.x = std::round(p.x / bounds().width()) * bounds().width();
        p.y = std::round(p.y / bounds().height()) * bounds().height();
    }
    return {std::clamp(p.x, low.x, high.x), std::clamp(p.y, low.y, high.y)};
}

void ScrollView::animateOffset(Point target, double duration, std::function<void()> done,
                               std::optional<AnimationCurve> curve)
{
    stopAnimation();
    const Point from = contentOffset();
    // Progress comes from elapsed time and not from a count of ticks, so a late tick jumps ahead
    // and the duration holds.
    const double start = mainclock::now();
    animation_ = fnd::Timer::schedule(fnd::seconds(kFrameInterval), true, [this, from, target, start, duration, done, curve] {
        // Within a microsecond of the end counts as the end (the frame clock ticks in whole nanoseconds).
        const double t = duration > 0 ? (mainclock::now() - start) / duration + 1e-6 : 1;
        const double k = curve ? applyCurve(*curve, std::min(1.0, t)) : easeOut(std::min(1.0, t));
        // The last step sets the target itself, so no rounding error is left in the resting
        // offset.
        setBoundsOrigin(t >= 1 ? target : Point{lerp(from.x, target.x, k), lerp(from.y, target.y, k)});
        didScroll();
        if (auto d = delegate()) d->scrollViewDidScroll(*this);
        if (t < 1) return;
        // Copied out because stopAnimation() may destroy this closure with its captures. Stopping
        // comes before finish(), which may start another animation that must not be cancelled.
        const auto finish = done;
        stopAnimation();
        if (finish) finish();
    }, fnd::RunLoop::main(), fnd::RunLoop::Mode::Common);
}

void ScrollView::stopAnimation()
{
    if (!animation_) return;
    animation_->invalidate();
    animation_.reset();
}

void ScrollView::scrollRectToVisible(Rect rect, bool animated)
{
    Point p = contentOffset();
    const Rect visible = bounds();
    // With 100 to 580 visible, a rect from 560 to 620 scrolls to 620 - 480 = 140. One that sticks
    // out at both ends is aligned to its top.
    if (rect.minY() < visible.minY()) p.y = rect.minY();
    else if (rect.maxY() > visible.maxY()) p.y = rect.maxY() - visible.height();
    if (rect.minX() < visible.minX()) p.x = rect.minX();
    else if (rect.maxX() > visible.maxX()) p.x = rect.maxX() - visible.width();
    const Point low = minimumOffset(), high = maximumOffset();
    setContentOffset({std::clamp(p.x, low.x, high.x), std::clamp(p.y, low.y, high.y)}, animated);
}

} // namespace ui
