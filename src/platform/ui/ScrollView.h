#pragma once

#include "platform/foundation/Timer.h"
#include "platform/ui/AnimationCurve.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>

namespace ui {

class PanGestureRecognizer;

// A view whose content, larger than itself, moves under the finger. The content offset is the bounds'
// origin; the inset widens the scrollable range. Dragging follows the finger one to one; on release the
// offset settles (back inside the range, or to a page) in an animation on the clock.
class ScrollView : public View {
public:
    static constexpr double kSettleDuration = 0.3;
    static constexpr double kScrollAnimationDuration = 0.3;

    explicit ScrollView(Rect frame = {});
    ~ScrollView() override;

    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    // Moves the content; tells the delegate it scrolled. Animated: in steps on the clock, then
    // didEndScrollingAnimation.
    void setContentOffset(Point offset, bool animated = false);
    // Moves the offset over `duration` seconds along `curve`, telling the delegate at every step and at the end.
    void setContentOffset(Point offset, double duration, AnimationCurve curve);
    EdgeInsets contentInset() const { return inset_; }
    // A resting offset left outside the new range moves back into it.
    void setContentInset(EdgeInsets inset);
    // The inset changes at once and a resting offset outside the new range moves back over `duration`;
    // `completion` runs when the animation has ended.
    void animateContentInset(EdgeInsets inset, double duration, std::function<void()> completion = {});

    bool pagingEnabled = false;
    bool scrollEnabled = true;
    bool bounces = true;
    bool alwaysBounceVertical = false;
    bool alwaysBounceHorizontal = false;
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    bool isScrollAnimating() const { return animation_ != nullptr; }

    // The range the offset rests in: from -inset to content + inset - size.
    Point minimumOffset() const;
    Point maximumOffset() const;
    // Scrolls just enough to show `rect` (in content coordinates).
    void scrollRectToVisible(Rect rect, bool animated);

protected:
    // Called after every change of the offset, before the delegate hears of it.
    virtual void didScroll() {}

private:
    void setDragging(bool dragging);
    void pan(PanGestureRecognizer& recognizer);
    Point settledOffset() const;
    Point clampedOffset() const;
    void animateOffset(Point target, double duration, std::function<void()> done,
                       std::optional<AnimationCurve> curve = std::nullopt);
    void stopAnimation();
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;
    // True when a scroll view inside this one, under the finger, is already following it.
    bool innerScrollViewIsDragging(const PanGestureRecognizer& recognizer) const;

    std::weak_ptr<ScrollViewDelegate> delegate_;
    Size contentSize_;
    EdgeInsets inset_;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool yielding_ = false;  // this drag belongs to an inner scroll view
    Point dragStart_;
    std::shared_ptr<fnd::Timer> animation_;
    std::shared_ptr<fnd::Timer> insetTimer_;
};

} // namespace ui
