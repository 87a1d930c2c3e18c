#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/AffineTransform.h"
#include "platform/ui/AnimationCurve.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace ui {

class View;

enum class AnimatedProperty { Frame, Alpha, Transform, BackgroundColor };
using AnimatedValue = std::variant<Rect, double, AffineTransform, Color>;

struct AnimationOptions {
    double delay = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    bool beginFromCurrentState = false;
};

// View animations on the main run loop's clock. Inside an animation block the views' model values change
// at once and the animator remembers where they came from, so the host can paint the in-between values.
// The completion runs on the clock when the animation ends — never during the call — with finished = false
// when another change of the same property or removeAnimations() interrupted it.
class ViewAnimator {
public:
    using Completion = std::function<void(bool finished)>;

    static ViewAnimator& shared();

    void animate(double duration, const std::function<void()>& changes, Completion completion = {},
                 AnimationOptions options = {});

    // What the host paints: the model value, or the in-between value while an animation runs.
    AnimatedValue presentationValue(const View& view, AnimatedProperty property, const AnimatedValue& model) const;
    Rect presentationFrame(const View& view) const;
    double presentationAlpha(const View& view) const;
    AffineTransform presentationTransform(const View& view) const;
    Color presentationBackground(const View& view) const;
    bool isAnimating(const View& view) const;
    // True while any view animates: the host paints frames only then.
    bool animating() const { return !running_.empty(); }
    // Stops the view's animations at their end values; their completions report finished = false.
    void removeAnimations(const View& view);
    // Drops every running animation without its completion, for a kit started anew on another clock (a
    // test's): what a completion holds (a pushed screen, say) would otherwise outlive the clock it waited on.
    void reset();

    // Hooks for View.
    void willChange(View& view, AnimatedProperty property, const AnimatedValue& from, const AnimatedValue& to);
    void forget(const View* view);

private:
    struct Group {
        Completion completion;
        fnd::RunLoop::TaskId task = 0;
        int live = 0;
        bool finished = true;
    };
    struct Running {
        const View* view;
        AnimatedProperty property;
        AnimatedValue from, to;
        double start, duration;
        AnimationCurve curve;
        std::shared_ptr<Group> group;
    };
    struct Context {
        double duration;
        AnimationOptions options;
        std::shared_ptr<Group> group;
    };

    void interrupt(std::vector<Running>::iterator it);
    void finish(const std::shared_ptr<Group>& group);
    static void complete(const std::shared_ptr<Group>& group, bool finished);

    std::vector<Running> running_;
    std::vector<Context> contexts_;
};

} // namespace ui
