#pragma once

#include "platform/ui/AffineTransform.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Responder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class GestureRecognizer;
class ViewController;
class Window;

enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center, Top, Bottom, Left, Right };

// Which edges and sizes follow the superview when its size changes.
enum Autoresizing : unsigned {
    AutoresizingNone = 0,
    FlexibleLeftMargin = 1,
    FlexibleWidth = 2,
    FlexibleRightMargin = 4,
    FlexibleTopMargin = 8,
    FlexibleHeight = 16,
    FlexibleBottomMargin = 32,
};

// A rectangle in the view tree: geometry, appearance, subviews, hit-testing and the layout hook.
class View : public Responder, public std::enable_shared_from_this<View> {
public:
    explicit View(Rect frame = {});
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Geometry. The frame is in the superview's coordinates; bounds.origin scrolls the content.
    Rect frame() const { return frame_; }
    void setFrame(Rect frame);
    Rect bounds() const { return {boundsOrigin_, frame_.size}; }
    void setBoundsOrigin(Point origin);
    Point center() const { return frame_.center(); }
    void setCenter(Point center);
    AffineTransform transform() const { return transform_; }
    void setTransform(const AffineTransform& transform);

    // Appearance.
    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(Color color);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    bool clipsToBounds() const { return clips_; }
    void setClipsToBounds(bool clips) { clips_ = clips; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }
    Layer& layer() { return *layer_; }
    const Layer& layer() const { return *layer_; }

    // Identity.
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    bool isUserInteractionEnabled() const { return interaction_; }
    void setUserInteractionEnabled(bool enabled) { interaction_ = enabled; }
    unsigned autoresizingMask() const { return autoresizing_; }
    void setAutoresizingMask(unsigned mask) { autoresizing_ = mask; }

    // The tree.
    View* superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
    void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    bool isDescendantOf(const View* ancestor) const;
    // Depth-first search of this view and its descendants.
    View* viewWithTag(int tag);
    View* viewNamed(const std::string& name);
    Window* window() const;

    // Coordinates, through every transform on the way (applied about each layer's anchor point).
    Point convertPointTo(Point p, const View* to) const;   // to == nullptr: the window
    Point convertPointFrom(Point p, const View* from) const;
    Rect convertRectTo(Rect r, const View* to) const;
    Rect convertRectFrom(Rect r, const View* from) const;
    // A point of the superview's content mapped into this view's frame-relative space (bounds origin not
    // applied), through the transform; nothing when the transform cannot be inverted.
    std::optional<Point> localFromSuperview(Point p) const;

    // Hit-testing with p relative to this view's frame origin (window coordinates for a window): skips hidden, nearly transparent and non-interactive views.
    virtual View* hitTest(Point p);
    virtual bool pointInside(Point p) const { return bounds().contains(p); }
    bool acceptsTouches() const { return !hidden_ && alpha_ >= 0.01 && interaction_; }
    // Whether this view and all its ancestors are shown.
    bool isVisibleInTree() const;

    // Layout. A view marked for layout marks its ancestors too, so that a layout pass walks only the branches
    // holding a marked view.
    void setNeedsLayout();
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    virtual Size sizeThatFits(Size available) const { (void)available; return frame_.size; }
    void sizeToFit();

    // Gestures.
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestures_; }

    // Touches, as delivered by the window to the hit view and, unless handled, up the chain of superviews:
    // a view that does not override these passes each one to its superview, in the superview's coordinates,
    // so a tap on a plain view inside a cell or a control reaches the cell or the control.
    virtual void touchBegan(Point p);
    virtual void touchMoved(Point p);
    virtual void touchEnded(Point p);
    virtual void touchCancelled();

    // The controller whose view this is, when it is one.
    ViewController* owningController() const { return controller_; }
    Responder* nextResponder() const override;

    // A short description for the tree dump, e.g. "Label \"确定\"".
    virtual std::string describe() const;
    // Called when the view joins or leaves a window.
    virtual void didMoveToWindow() {}

private:
    friend class ViewController;
    void attach(View* parent);
    void detachChild(const View* child);
    void resizeSubviews(Size oldSize);
    void notifyMovedToWindow();
    std::size_t indexOf(const View* child) const;
    Point toSuperview(Point p) const;
    Point toRoot(Point p) const;
    Point fromRoot(Point p) const;
    Point anchor() const;

    Rect frame_;
    Point boundsOrigin_;
    AffineTransform transform_;
    Color backgroundColor_ = Color::clear();
    double alpha_ = 1;
    bool hidden_ = false;
    bool clips_ = false;
    bool interaction_ = true;
    bool needsLayout_ = true;
    bool branchNeedsLayout_ = true; // this view or one below it is marked
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    unsigned autoresizing_ = AutoresizingNone;
    int tag_ = 0;
    std::string name_;
    std::unique_ptr<Layer> layer_;
    View* superview_ = nullptr;
    ViewController* controller_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestures_;
};

// Makes a view of type T with the given constructor arguments.
template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args)
{
    return std::make_shared<T>(std::forward<Args>(args)...);
}

} // namespace ui
