/*
 * Keeps the view tree and its geometry, converts coordinates, finds the view under a point and
 * runs layout. Setters for animated properties report the old and new values to ViewAnimator
 * before storing the new one in both the view and its layer. A parent owns its children through
 * subviews_, while superview_ is a raw pointer back, so code that adds or removes a child must
 * update both. Geometry and tree changes only mark views; layoutIfNeeded later visits the marked
 * branches.
 */
#include "platform/ui/View.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewAnimator.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace ui {

View::View(Rect frame) : frame_(frame), layer_(std::make_unique<Layer>())
{
    layer_->frame = frame;
    // A raw pointer back to the owner; the layer is held by this view's layer_.
    layer_->view_ = this;
}

View::~View()
{
    // The animator keeps raw view pointers, so its entries for this view must go before the memory
    // does.
    ViewAnimator::shared().forget(this);
    forgetFirstResponder();
    // A child held elsewhere by a shared pointer outlives this view and must not keep a dangling
    // superview.
    for (auto& child : subviews_) child->superview_ = nullptr;
}

void View::setFrame(Rect frame)
{
    // Setting an equal frame also leaves a running frame animation undisturbed, because willChange
    // is not reached.
    if (frame == frame_) return;
    ViewAnimator::shared().willChange(*this, AnimatedProperty::Frame, frame_, frame);
    const Size oldSize = frame_.size;
    frame_ = frame;
    layer_->frame = frame;
    // Child frames are relative to this view, so a pure move needs neither resizing nor layout.
    if (oldSize != frame.size) {
        resizeSubviews(oldSize);
        setNeedsLayout();
    }
}

// The animator is not told, so scrolling takes effect at once even inside an animation block.
void View::setBoundsOrigin(Point origin)
{
    if (origin == boundsOrigin_) return;
    boundsOrigin_ = origin;
    setNeedsLayout();
}

void View::setCenter(Point c)
{
    // Goes through setFrame, so a new center animates as a frame change and keeps the size.
    setFrame({c.x - frame_.width() / 2, c.y - frame_.height() / 2, frame_.width(), frame_.height()});
}

void View::setTransform(const AffineTransform& transform)
{
    // There is no test for an equal value here, so setting the same transform again still
    // interrupts a running transform animation.
    ViewAnimator::shared().willChange(*this, AnimatedProperty::Transform, transform_, transform);
    transform_ = transform;
    layer_->transform = transform;
}

void View::setBackgroundColor(Color color)
{
    ViewAnimator::shared().willChange(*this, AnimatedProperty::BackgroundColor, backgroundColor_, color);
    backgroundColor_ = color;
    layer_->backgroundColor = color;
}

void View::setAlpha(double alpha)
{
    // Clamped before willChange so that the animation ends at the value actually stored.
    alpha = std::clamp(alpha, 0.0, 1.0);
    ViewAnimator::shared().willChange(*this, AnimatedProperty::Alpha, alpha_, alpha);
    alpha_ = alpha;
    layer_->opacity = alpha;
}

void View::resizeSubviews(Size oldSize)
{
    // Needs frame_ to hold the new size already; setFrame stores it before calling here.
    const double dw = frame_.width() - oldSize.width, dh = frame_.height() - oldSize.height;
    for (auto& child : subviews_) {
        const unsigned m = child->autoresizing_;
        if (m == AutoresizingNone) continue;
        // Share the change between the flexible parts along each axis, in proportion to their sizes.
        auto share = [](double delta, double lead, double size, double trail, bool fl, bool fs, bool ft) {
            // Growing from 100 to 200 wide with both margins flexible, a child at 10 that is 80
            // wide has a total of 20, so its left margin gains 100 * 10 / 20 and becomes 60. If
            // the flexible parts are all zero, they share the change equally. The trailing part is
            // not returned, since it is whatever remains.
            const double total = (fl ? lead : 0) + (fs ? size : 0) + (ft ? trail : 0);
            const int count = int(fl) + int(fs) + int(ft);
            struct R { double lead, size; } r{lead, size};
            if (count == 0) return r;
            auto part = [&](bool on, double v) { return !on ? 0.0 : total > 0 ? delta * v / total : delta / count; };
            r.lead = lead + part(fl, lead);
            r.size = size + part(fs, size);
            return r;
        };
        Rect f = child->frame_;
        const auto x = share(dw, f.minX(), f.width(), oldSize.width - f.maxX(), m & FlexibleLeftMargin,
                             m & FlexibleWidth, m & FlexibleRightMargin);
        const auto y = share(dh, f.minY(), f.height(), oldSize.height - f.maxY(), m & FlexibleTopMargin,
                             m & FlexibleHeight, m & FlexibleBottomMargin);
        // A child whose size changes resizes its own subviews in turn, and inside an animation
        // block each changed frame is animated too.
        child->setFrame({x.lead, y.lead, x.size, y.size});
    }
}

void View::addSubview(std::shared_ptr<View> view) { insertSubview(std::move(view), subviews_.size()); }

void View::insertSubview(std::shared_ptr<View> view, std::size_t index)
{
    if (!view || view.get() == this) return;
    // Read before the view leaves its old parent, for the comparison at the end.
    const bool wasInWindow = view->window() != nullptr;
    if (view->superview_ == this) {
        const std::size_t at = indexOf(view.get());
        subviews_.erase(subviews_.begin() + static_cast<long>(at));
        // The index refers to the list before removal. Moving B to 3 in A, B, C, D erases it
        // first, so 3 becomes 2 and the result is A, C, B, D.
        if (index > at) --index;
    } else if (view->superview_) {
        view->superview_->detachChild(view.get());
    }
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<long>(index), view);
    view->superview_ = this;
    // Marking this view also lets a pass reach the new child, whose own marks may date from before
    // it had this superview.
    setNeedsLayout();
    // A move that stays inside a window, or outside one, sends no notification.
    if (wasInWindow != (window() != nullptr)) view->notifyMovedToWindow();
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling)
{
    const std::size_t at = indexOf(sibling);
    // With an unknown sibling the view goes to the back; insertSubviewAbove puts it at the front
    // instead.
    insertSubview(std::move(view), at == subviews_.size() ? 0 : at);
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling)
{
    const std::size_t at = indexOf(sibling);
    insertSubview(std::move(view), at == subviews_.size() ? at : at + 1);
}

void View::removeFromSuperview()
{
    if (!superview_) return;
    // The superview may hold the last shared pointer, and erasing it would destroy this view in
    // the middle of the call.
    auto keep = shared_from_this();
    // Must be read while superview_ still links this view to the window.
    const bool wasInWindow = window() != nullptr;
    superview_->detachChild(this);
    if (wasInWindow) notifyMovedToWindow();
}

// Only unlinks the child; telling it about a changed window is left to the caller.
void View::detachChild(const View* child)
{
    const std::size_t at = indexOf(child);
    if (at == subviews_.size()) return;
    subviews_[at]->superview_ = nullptr;
    subviews_.erase(subviews_.begin() + static_cast<long>(at));
}

// Returns subviews_.size() when the child is absent, which callers must test before using the
// result as a position.
std::size_t View::indexOf(const View* child) const
{
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == child; });
    return static_cast<std::size_t>(it - subviews_.begin());
}

// Later subviews are nearer the front. Rotating A, B, C to bring A forward gives B, C, A, so the
// others keep their order.
void View::bringSubviewToFront(const View* view)
{
    const std::size_t at = indexOf(view);
    if (at < subviews_.size()) std::rotate(subviews_.begin() + static_cast<long>(at),
                                           subviews_.begin() + static_cast<long>(at) + 1, subviews_.end());
}

void View::sendSubviewToBack(const View* view)
{
    const std::size_t at = indexOf(view);
    if (at < subviews_.size()) std::rotate(subviews_.begin(), subviews_.begin() + static_cast<long>(at),
                                           subviews_.begin() + static_cast<long>(at) + 1);
}

// A view counts as its own descendant.
bool View::isDescendantOf(const View* ancestor) const
{
    for (const View* v = this; v; v = v->superview_)
        if (v == ancestor) return true;
    return false;
}

View* View::viewWithTag(int tag)
{
    // Tags start at 0, so a search for 0 stops at the first view that was never given one.
    if (tag_ == tag) return this;
    for (auto& child : subviews_)
        if (View* found = child->viewWithTag(tag)) return found;
    return nullptr;
}

View* View::viewNamed(const std::string& name)
{
    if (name_ == name) return this;
    for (auto& child : subviews_)
        if (View* found = child->viewNamed(name)) return found;
    return nullptr;
}

// Climbs to the root, which counts only if it really is a Window; a detached tree gives null.
Window* View::window() const
{
    const View* top = this;
    while (top->superview_) top = top->superview_;
    return dynamic_cast<Window*>(const_cast<View*>(top));
}

void View::notifyMovedToWindow()
{
    if (!window()) forgetFirstResponder();
    if (controller_) controller_->viewMovedToWindow(window() != nullptr);
    didMoveToWindow();
    // Parents are told before their children. A child's didMoveToWindow must not add or remove its
    // siblings, as that would invalidate this loop.
    for (auto& child : subviews_) child->notifyMovedToWindow();
}

Point View::anchor() const
{
    return {frame_.width() * layer_->anchorPoint.x, frame_.height() * layer_->anchorPoint.y};
}

Point View::toSuperview(Point p) const
{
    const Point a = anchor();
    // The transform acts about the anchor. With a frame of {10, 20, 100, 50}, a central anchor and
    // a doubling transform, the point 0, 0 becomes -50, -25 from the anchor, then -100, -50, and
    // lands at -40, -5.
    const Point t = transform_.apply({p.x - boundsOrigin_.x - a.x, p.y - boundsOrigin_.y - a.y});
    return {frame_.minX() + a.x + t.x, frame_.minY() + a.y + t.y};
}

std::optional<Point> View::localFromSuperview(Point p) const
{
    // A zero determinant, as when scaling to nothing, has no inverse.
    if (transform_.a * transform_.d - transform_.b * transform_.c == 0) return std::nullopt;
    const Point a = anchor();
    const Point t = transform_.inverted().apply({p.x - frame_.minX() - a.x, p.y - frame_.minY() - a.y});
    return Point{a.x + t.x, a.y + t.y};
}

// Climbs to the root, whose own frame origin and transform are not applied; fromRoot leaves them
// out as well, so the two stay inverse.
Point View::toRoot(Point p) const
{
    const View* v = this;
    for (; v->superview_; v = v->superview_) p = v->toSuperview(p);
    return {p.x - v->boundsOrigin_.x, p.y - v->boundsOrigin_.y};
}

Point View::fromRoot(Point p) const
{
    if (!superview_) return {p.x + boundsOrigin_.x, p.y + boundsOrigin_.y};
    const auto local = localFromSuperview(superview_->fromRoot(p));
    // If a transform on the way down cannot be inverted, the caller receives NaN coordinates.
    if (!local) return {std::nan(""), std::nan("")};
    return {local->x + boundsOrigin_.x, local->y + boundsOrigin_.y};
}

// Goes by way of the root, so both views must belong to the same tree for the result to mean
// anything.
Point View::convertPointTo(Point p, const View* to) const
{
    const Point inRoot = toRoot(p);
    return to ? to->fromRoot(inRoot) : inRoot;
}

Point View::convertPointFrom(Point p, const View* from) const
{
    return from ? from->convertPointTo(p, this) : fromRoot(p);
}

namespace {
// The smallest rectangle holding four points.
Rect boundingBox(const Point (&corners)[4])
{
    double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Point& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
} // namespace

Rect View::convertRectTo(Rect r, const View* to) const
{
    // All four corners are needed because a rotation can make any of them the extreme one. The
    // result is the box around them, so converting a rotated rectangle there and back can enlarge
    // it.
    const Point corners[4] = {convertPointTo(r.origin, to), convertPointTo({r.maxX(), r.minY()}, to),
                              convertPointTo({r.minX(), r.maxY()}, to), convertPointTo({r.maxX(), r.maxY()}, to)};
    return boundingBox(corners);
}

Rect View::convertRectFrom(Rect r, const View* from) const
{
    const Point corners[4] = {convertPointFrom(r.origin, from), convertPointFrom({r.maxX(), r.minY()}, from),
                              convertPointFrom({r.minX(), r.maxY()}, from),
                              convertPointFrom({r.maxX(), r.maxY()}, from)};
    return boundingBox(corners);
}

View* View::hitTest(Point p)
{
    // p arrives relative to the frame's origin; the content is shifted by the bounds origin.
    if (!acceptsTouches() || !pointInside({p.x + boundsOrigin_.x, p.y + boundsOrigin_.y})) return nullptr;
    p = {p.x + boundsOrigin_.x, p.y + boundsOrigin_.y};
    // Walks from the front, so the topmost of overlapping children wins. Children sticking out of
    // this view are unreachable there, because pointInside has already refused the point.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        View& child = **it;
        const auto local = child.localFromSuperview(p);
        if (!local) continue;
        if (View* hit = child.hitTest(*local)) return hit;
    }
    return this;
}

void View::touchBegan(Point p)
{
    // The point is converted at each step, so an override higher up receives it in its own
    // coordinates.
    if (superview_) superview_->touchBegan(convertPointTo(p, superview_));
}

void View::touchMoved(Point p)
{
    if (superview_) superview_->touchMoved(convertPointTo(p, superview_));
}

void View::touchEnded(Point p)
{
    if (superview_) superview_->touchEnded(convertPointTo(p, superview_));
}

void View::touchCancelled()
{
    if (superview_) superview_->touchCancelled();
}

bool View::isVisibleInTree() const
{
    // Uses the same 0.01 alpha limit as acceptsTouches, but applies it to the ancestors too.
    for (const View* v = this; v; v = v->superview_)
        if (v->hidden_ || v->alpha_ < 0.01) return false;
    return window() != nullptr;
}

void View::setNeedsLayout()
{
    needsLayout_ = true;
    branchNeedsLayout_ = true;
    // An ancestor already marked has its own ancestors marked, up to where a pass is under way.
    for (View* v = superview_; v && !v->branchNeedsLayout_; v = v->superview_) v->branchNeedsLayout_ = true;
}

void View::layoutIfNeeded()
{
    if (!branchNeedsLayout_) return;
    // Cleared first: a view marked while this branch is laid out marks it again for the next pass.
    branchNeedsLayout_ = false;
    if (needsLayout_) {
        needsLayout_ = false;
        // A controller's layoutView takes the place of the view's own layoutSubviews.
        if (controller_) controller_->layoutView();
        else layoutSubviews();
    }
    // Indexed, with the size read each time, because a child's layout may add views here and
    // reallocate the vector.
    for (std::size_t i = 0; i < subviews_.size(); ++i) subviews_[i]->layoutIfNeeded();
}

void View::sizeToFit()
{
    // The base sizeThatFits returns the current size, so this changes nothing unless a subclass
    // overrides it.
    const Size s = sizeThatFits({0, 0});
    setFrame({frame_.origin, s});
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer)
{
    // The recognizer must not be null. It is attached before the pointer is moved away.
    recognizer->attach(this);
    gestures_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer)
{
    std::erase_if(gestures_, [&](const auto& g) { return g.get() == recognizer; });
}

Responder* View::nextResponder() const
{
    // A controller comes ahead of the superview in the responder chain.
    if (controller_) return controller_;
    return superview_;
}

std::string View::describe() const { return "View"; }

} // namespace ui
