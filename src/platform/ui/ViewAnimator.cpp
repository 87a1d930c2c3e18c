/*
 * Records property changes made inside animate() blocks and works out the values to paint in
 * between. animate pushes a context and runs the block, whose View setters call willChange; that
 * adds entries to running_, tied to the context's group. A task on the main clock ends the group,
 * or an interruption does so earlier once no entry is live. Entries hold raw view pointers, so a
 * view must call forget before it dies.
 */
#include "platform/ui/ViewAnimator.h"

#include "platform/ui/MainClock.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace ui {

namespace {
AnimatedValue blend(const AnimatedValue& from, const AnimatedValue& to, double t)
{
    return std::visit(
        [&](const auto& a) -> AnimatedValue {
            using T = std::decay_t<decltype(a)>;
            // Both values must hold the same type, or std::get throws.
            const T& b = std::get<T>(to);
            if constexpr (std::is_same_v<T, double>) return lerp(a, b, t);
            else if constexpr (std::is_same_v<T, Rect>) return lerp(a, b, t);
            else if constexpr (std::is_same_v<T, Color>) return Color::lerp(a, b, t);
            else return AffineTransform::lerp(a, b, t);
        },
        from);
}
} // namespace

ViewAnimator& ViewAnimator::shared()
{
    // Never destroyed: views released while the program exits (by tasks still queued on the main loop)
    // tell the animator they are gone, whatever the order in which statics are destroyed.
    static ViewAnimator* const animator = new ViewAnimator;
    return *animator;
}

void ViewAnimator::animate(double duration, const std::function<void()>& changes, Completion completion,
                           AnimationOptions options)
{
    auto group = std::make_shared<Group>();
    group->completion = std::move(completion);
    // A stack, so a nested animate() applies its own duration and options and then gives way to
    // the outer ones.
    contexts_.push_back({std::max(0.0, duration), options, group});
    changes();
    contexts_.pop_back();
    // Scheduled even if the block changed nothing, so the completion still runs after the delay
    // and duration. During the block task is 0, which keeps interrupt from ending the group early.
    group->task = mainclock::after(options.delay + std::max(0.0, duration), [this, group] { finish(group); });
}

void ViewAnimator::willChange(View& view, AnimatedProperty property, const AnimatedValue& from,
                              const AnimatedValue& to)
{
    auto it = std::find_if(running_.begin(), running_.end(),
                           [&](const Running& r) { return r.view == &view && r.property == property; });
    AnimatedValue start = from;
    if (it != running_.end()) {
        // Read before interrupt erases the entry. If alpha is at 0.5 on its way from 0 to 1 and is
        // now set to 0, the new animation starts at 0.5 with this option and at the model value 1
        // without it.
        if (!contexts_.empty() && contexts_.back().options.beginFromCurrentState)
            start = presentationValue(view, property, from);
        interrupt(it);
    }
    // Outside a block, or with no duration, the change is immediate, yet it has already
    // interrupted the old animation.
    if (contexts_.empty() || contexts_.back().duration <= 0) return;
    const Context& c = contexts_.back();
    running_.push_back({&view, property, start, to, mainclock::now() + c.options.delay, c.duration, c.options.curve,
                        c.group});
    ++c.group->live;
}

void ViewAnimator::interrupt(std::vector<Running>::iterator it)
{
    // Copied first, because erasing the entry destroys its own pointer to the group.
    auto group = it->group;
    running_.erase(it);
    group->finished = false;
    // One interrupted entry marks the whole group unfinished, but the completion waits until the
    // last live entry is gone.
    if (--group->live == 0 && group->task != 0) {
        mainclock::cancel(group->task);
        group->task = 0;
        // Posted rather than called, so a completion never runs inside the setter that interrupted
        // it.
        mainclock::after(0, [group] { complete(group, false); });
    }
}

void ViewAnimator::finish(const std::shared_ptr<Group>& group)
{
    // Removed before the completion runs, so it sees the views at their final values and can start
    // new animations.
    std::erase_if(running_, [&](const Running& r) { return r.group == group; });
    group->task = 0;
    complete(group, group->finished);
}

void ViewAnimator::complete(const std::shared_ptr<Group>& group, bool finished)
{
    if (auto done = std::move(group->completion)) done(finished);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    group->completion = nullptr;
}

AnimatedValue ViewAnimator::presentationValue(const View& view, AnimatedProperty property,
                                              const AnimatedValue& model) const
{
    auto it = std::find_if(running_.begin(), running_.end(),
                           [&](const Running& r) { return r.view == &view && r.property == property; });
    if (it == running_.end()) return model;
    // Started at 10.0 with a duration of 0.4, an animation read at 10.1 gives 0.25. During the
    // delay t is negative.
    const double t = it->duration > 0 ? (mainclock::now() - it->start) / it->duration : 1;
    return blend(it->from, it->to, applyCurve(it->curve, t));
}

Rect ViewAnimator::presentationFrame(const View& v) const
{
    return std::get<Rect>(presentationValue(v, AnimatedProperty::Frame, v.frame()));
}

double ViewAnimator::presentationAlpha(const View& v) const
{
    return std::get<double>(presentationValue(v, AnimatedProperty::Alpha, v.alpha()));
}

AffineTransform ViewAnimator::presentationTransform(const View& v) const
{
    return std::get<AffineTransform>(presentationValue(v, AnimatedProperty::Transform, v.transform()));
}

Color ViewAnimator::presentationBackground(const View& v) const
{
    return std::get<Color>(presentationValue(v, AnimatedProperty::BackgroundColor, v.backgroundColor()));
}

bool ViewAnimator::isAnimating(const View& view) const
{
    return std::any_of(running_.begin(), running_.end(), [&](const Running& r) { return r.view == &view; });
}

void ViewAnimator::removeAnimations(const View& view)
{
    for (auto it = running_.begin(); it != running_.end();) {
        if (it->view != &view) {
            ++it;
            continue;
        }
        interrupt(it);
        // Searches again because the erase in interrupt invalidated the iterator.
        it = std::find_if(running_.begin(), running_.end(), [&](const Running& r) { return r.view == &view; });
    }
}

void ViewAnimator::reset()
{
    // Emptied first: views that the dropped completions held tell forget() they are gone.
    const auto dropped = std::move(running_);
    running_.clear();
}

void ViewAnimator::forget(const View* view)
{
    std::erase_if(running_, [&](const Running& r) {
        if (r.view != view) return false;
        // Unlike interrupt, this leaves finished and the task alone, so the group's completion
        // still runs at its scheduled time.
        --r.group->live;
        return true;
    });
}

} // namespace ui
