#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/AnimationCurve.h"

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Layer;

// A basic (from → to), key-frame or transition animation of one numeric key path of a layer, run on the
// main run loop's clock from the moment it is added to a layer.
class LayerAnimation {
public:
    static constexpr double kForever = std::numeric_limits<double>::infinity();

    static std::shared_ptr<LayerAnimation> basic(std::string keyPath, std::optional<double> from, double to,
                                                 double duration);
    // Values at key times in 0..1 (evenly spread when keyTimes is empty).
    static std::shared_ptr<LayerAnimation> keyframes(std::string keyPath, std::vector<double> values,
                                                     std::vector<double> keyTimes, double duration);
    // A push or fade transition of the layer's contents; its key path is "transition", running 0 → 1.
    static std::shared_ptr<LayerAnimation> transition(std::string type, std::string subtype, double duration);

    const std::string& keyPath() const { return keyPath_; }
    double duration() const { return duration_; }
    const std::string& transitionType() const { return transitionType_; }
    const std::string& transitionSubtype() const { return transitionSubtype_; }

    double repeatCount = 1;   // kForever repeats until removed
    bool autoreverses = false;
    bool removedOnCompletion = true;
    bool fillForwards = false; // with removedOnCompletion = false: keep showing the end value
    AnimationCurve curve = AnimationCurve::Linear;
    std::function<void()> onStart;
    std::function<void(bool finished)> onStop;

    // The animated value at monotonic time `now`, or nothing when the animation shows no value then.
    std::optional<double> valueAt(double now, double modelValue) const;
    bool isRunning() const { return layer_ != nullptr && !ended_; }
    // How many layer animations run now, on every layer: the host paints frames only while some do.
    static int runningCount() { return runningCount_; }

    ~LayerAnimation();
    LayerAnimation(const LayerAnimation&) = delete;
    LayerAnimation& operator=(const LayerAnimation&) = delete;

private:
    friend class Layer;
    LayerAnimation(std::string keyPath, std::vector<double> values, std::vector<double> keyTimes, double duration);
    void start(Layer& layer, double modelValue);
    void stop(bool finished, bool notify);
    double totalDuration() const;
    double sample(double progress) const;

    std::string keyPath_;
    std::vector<double> values_;
    std::vector<double> keyTimes_;
    bool fromModel_ = false;
    double duration_;
    std::string transitionType_, transitionSubtype_;
    Layer* layer_ = nullptr;
    double startTime_ = 0;
    bool ended_ = false;
    fnd::RunLoop::TaskId startTask_ = 0, endTask_ = 0;
    bool counted_ = false; // counted in runningCount_
    static int runningCount_; // main thread only
};

} // namespace ui
