/*
 * Runs one animation on the main loop's clock. Layer calls start(), which posts a start task and,
 * for a finite length, an end task; valueAt() computes the value on demand from the elapsed time.
 * The end task goes through Layer::animationEnded() when the animation is to be removed, else
 * straight to stop(), which cancels the tasks and reports the end. counted_ pairs each rise of the
 * shared runningCount_ with one fall.
 */
#include "platform/ui/LayerAnimation.h"

#include "platform/ui/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/MainClock.h"

#include <algorithm>
#include <cmath>

namespace ui {

LayerAnimation::LayerAnimation(std::string keyPath, std::vector<double> values, std::vector<double> keyTimes,
                               double duration)
    : keyPath_(std::move(keyPath)), values_(std::move(values)), keyTimes_(std::move(keyTimes)),
      duration_(std::max(0.0, duration))
{
}

std::shared_ptr<LayerAnimation> LayerAnimation::basic(std::string keyPath, std::optional<double> from, double to,
                                                      double duration)
{
    // The 0 for a missing start is a placeholder that start() overwrites with the layer's model
    // value.
    std::shared_ptr<LayerAnimation> a(new LayerAnimation(std::move(keyPath), {from.value_or(0), to}, {}, duration));
    a->fromModel_ = !from;
    return a;
}

std::shared_ptr<LayerAnimation> LayerAnimation::keyframes(std::string keyPath, std::vector<double> values,
                                                          std::vector<double> keyTimes, double duration)
{
    // sample() indexes both lists alike, so times that do not match the values in number are
    // dropped for even spacing.
    if (keyTimes.size() != values.size()) keyTimes.clear();
    return std::shared_ptr<LayerAnimation>(
        new LayerAnimation(std::move(keyPath), std::move(values), std::move(keyTimes), duration));
}

std::shared_ptr<LayerAnimation> LayerAnimation::transition(std::string type, std::string subtype, double duration)
{
    auto a = basic("transition", 0.0, 1.0, duration);
    a->transitionType_ = std::move(type);
    a->transitionSubtype_ = std::move(subtype);
    return a;
}

double LayerAnimation::totalDuration() const { return duration_ * repeatCount * (autoreverses ? 2 : 1); }

int LayerAnimation::runningCount_ = 0;

LayerAnimation::~LayerAnimation()
{
    if (counted_) --runningCount_;
}

void LayerAnimation::start(Layer& layer, double modelValue)
{
    layer_ = &layer;
    ended_ = false;
    if (!counted_) ++runningCount_;
    counted_ = true;
    startTime_ = mainclock::now();
    if (fromModel_ && !values_.empty()) values_.front() = modelValue;
    startTask_ = mainclock::after(0, [this] {
        startTask_ = 0;
        if (onStart) onStart();
    });
    if (std::isfinite(totalDuration()))
        endTask_ = mainclock::after(totalDuration(), [this] {
            endTask_ = 0;
            auto keep = layer_;
            if (removedOnCompletion && keep) keep->animationEnded(*this);
            else stop(true, true);
        });
}

void LayerAnimation::stop(bool finished, bool notify)
{
    if (counted_) --runningCount_;
    counted_ = false;
    mainclock::cancel(endTask_);
    endTask_ = 0;
    // The start task zeroes its id when it runs, so 0 means it has already run; this must be read
    // before the reset below.
    const bool started = startTask_ == 0;
    mainclock::cancel(startTask_);
    startTask_ = 0;
    if (ended_) return; // an animation reports its stop once
    ended_ = true;
    if (!notify) return;
    // When stopped before its first loop turn, the animation still reports a start ahead of the
    // stop.
    if (!started && onStart) onStart();
    if (onStop) onStop(finished);
}

// Finds the first key at or after progress and interpolates from the one before: values 0, 10, 20
// evenly spread give 5 at 0.25. A zero span yields the later value instead of dividing by zero.
double LayerAnimation::sample(double progress) const
{
    if (values_.empty()) return 0;
    if (values_.size() == 1) return values_.front();
    const std::size_t n = values_.size();
    auto timeOf = [&](std::size_t i) { return keyTimes_.empty() ? double(i) / double(n - 1) : keyTimes_[i]; };
    for (std::size_t i = 1; i < n; ++i) {
        if (progress <= timeOf(i)) {
            const double span = timeOf(i) - timeOf(i - 1);
            return lerp(values_[i - 1], values_[i], span > 0 ? (progress - timeOf(i - 1)) / span : 1);
        }
    }
    return values_.back();
}

std::optional<double> LayerAnimation::valueAt(double now, double modelValue) const
{
    if (!layer_) return std::nullopt;
    const double elapsed = now - startTime_;
    if (elapsed >= totalDuration()) {
        if (!fillForwards || removedOnCompletion) return std::nullopt;
        return sample(autoreverses ? 0 : 1);
    }
    // Also catches a zero length repeated forever: 0 × infinity is NaN, which fails the comparison
    // above.
    if (duration_ <= 0) return modelValue;
    const double cycle = duration_ * (autoreverses ? 2 : 1);
    // With duration 2, autoreverse and 3 s elapsed, the phase is 1.5 and folds to 0.5 on the way
    // back.
    double phase = std::fmod(elapsed, cycle) / duration_;
    if (phase > 1) phase = 2 - phase;
    return sample(applyCurve(curve, phase));
}

} // namespace ui
