/*
 * Holds a tree of layers and each layer's keyed animations, over plain fields that serve as the
 * model values. A parent shares ownership of its sublayers, and they point back raw. An animation
 * is stored here, started with the current model value, and leaves by key through
 * removeAnimation() or at its own end through animationEnded(). presentationValue() applies
 * animations without changing the model.
 */
#include "platform/ui/Layer.h"

#include "platform/ui/LayerAnimation.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/ViewAnimator.h"

#include <algorithm>
#include <cmath>

namespace ui {

Layer::~Layer()
{
    for (auto& [key, animation] : animations_) animation->stop(false, false);
    // Sublayers can be shared elsewhere and live on, so their back pointer must not outlast this
    // layer.
    for (auto& sub : sublayers_) sub->superlayer_ = nullptr;
}

void Layer::addSublayer(std::shared_ptr<Layer> layer)
{
    if (!layer || layer.get() == this) return;
    layer->removeFromSuperlayer();
    layer->superlayer_ = this;
    sublayers_.push_back(std::move(layer));
}

void Layer::removeFromSuperlayer()
{
    if (!superlayer_) return;
    auto& siblings = superlayer_->sublayers_;
    // Cleared before the erase, because siblings may hold the last reference and erasing it
    // destroys this layer.
    superlayer_ = nullptr;
    std::erase_if(siblings, [&](const auto& l) { return l.get() == this; });
}

void Layer::addAnimation(std::shared_ptr<LayerAnimation> animation, const std::string& key)
{
    if (!animation) return;
    removeAnimation(key);
    animations_[key] = animation;
    animation->start(*this, modelValue(animation->keyPath()));
}

void Layer::removeAnimation(const std::string& key)
{
    auto it = animations_.find(key);
    if (it == animations_.end()) return;
    auto animation = it->second;
    // Erased before stop() so that an onStop handler finds the key free; the local pointer keeps
    // the animation alive meanwhile.
    animations_.erase(it);
    animation->stop(false, true);
    animation->layer_ = nullptr;
}

void Layer::removeAllAnimations()
{
    // Walks a copy of the keys, since each removal changes the map.
    for (const auto& key : animationKeys()) removeAnimation(key);
    if (view_) ViewAnimator::shared().removeAnimations(*view_);
}

// Called from the animation's own end task, so it is found by identity and held by keep until
// stop() has returned.
void Layer::animationEnded(const LayerAnimation& animation)
{
    for (auto it = animations_.begin(); it != animations_.end(); ++it) {
        if (it->second.get() != &animation) continue;
        auto keep = it->second;
        animations_.erase(it);
        keep->stop(true, true);
        keep->layer_ = nullptr;
        return;
    }
}

std::shared_ptr<LayerAnimation> Layer::animation(const std::string& key) const
{
    auto it = animations_.find(key);
    return it == animations_.end() ? nullptr : it->second;
}

std::vector<std::string> Layer::animationKeys() const
{
    std::vector<std::string> keys;
    for (const auto& [key, _] : animations_) keys.push_back(key);
    return keys;
}

double Layer::presentationValue(const std::string& keyPath) const
{
    const double model = modelValue(keyPath);
    const double now = mainclock::now();
    // Animations of one key path do not add up: the first in key order that shows a value wins.
    for (const auto& [key, animation] : animations_)
        if (animation->keyPath() == keyPath)
            if (auto v = animation->valueAt(now, model)) return *v;
    return model;
}

double Layer::modelValue(const std::string& keyPath) const
{
    if (keyPath == "opacity") return opacity;
    // The length of (a, b) is unaffected by rotation: a = 0, b = 2 still gives 2.
    if (keyPath == "transform.scale") return std::sqrt(transform.a * transform.a + transform.b * transform.b);
    if (keyPath == "transform.rotation") return std::atan2(transform.b, transform.a);
    if (keyPath == "position.x") return frame.midX();
    if (keyPath == "position.y") return frame.midY();
    if (keyPath == "cornerRadius") return cornerRadius;
    if (keyPath == "mask.scale") return circularMaskScale.value_or(1);
    return 0;
}

// Positions are the frame's middle: with width 100, a position.x of 80 puts the origin at 30.
// Unknown key paths are ignored.
void Layer::setModelValue(const std::string& keyPath, double value)
{
    if (keyPath == "opacity") opacity = value;
    else if (keyPath == "transform.scale") transform = AffineTransform::scale(value, value);
    else if (keyPath == "transform.rotation") transform = AffineTransform::rotation(value);
    else if (keyPath == "position.x") frame.origin.x = value - frame.width() / 2;
    else if (keyPath == "position.y") frame.origin.y = value - frame.height() / 2;
    else if (keyPath == "cornerRadius") cornerRadius = value;
    else if (keyPath == "mask.scale") circularMaskScale = value;
}

} // namespace ui
