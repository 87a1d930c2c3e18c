#pragma once

#include "platform/ui/AffineTransform.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class LayerAnimation;
class View;

// The drawn surface of a view or a free-standing sublayer: corners, border, shadow, contents and sublayers,
// plus the named animations attached to it.
class Layer {
public:
    virtual ~Layer();

    Rect frame;
    double cornerRadius = 0;
    double borderWidth = 0;
    Color borderColor = Color::black();
    Color backgroundColor = Color::clear();
    Color shadowColor = Color::black();
    double shadowOpacity = 0;
    Size shadowOffset{0, -3};
    double shadowRadius = 3;
    double opacity = 1;
    AffineTransform transform;
    // The point of the frame, in unit coordinates, that the transform keeps in place.
    Point anchorPoint{0.5, 0.5};
    bool masksToBounds = false;
    bool hidden = false;
    std::optional<Image> contents;
    // A circular mask of this diameter fraction (1 = inscribed circle), scaled about the centre; none when empty.
    std::optional<double> circularMaskScale;
    // Layers are drawn without implicit animations; this flag records a screen's wish to keep it that way.
    bool disablesActions = false;

    void addSublayer(std::shared_ptr<Layer> layer);
    void removeFromSuperlayer();
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    Layer* superlayer() const { return superlayer_; }

    // Named animations: adding under an existing key replaces (and stops) the old one.
    void addAnimation(std::shared_ptr<LayerAnimation> animation, const std::string& key);
    void removeAnimation(const std::string& key);
    // Also stops the animations of the view this layer belongs to (their completions hear finished = false).
    void removeAllAnimations();
    std::shared_ptr<LayerAnimation> animation(const std::string& key) const;
    std::vector<std::string> animationKeys() const;

    // The value the host paints for a numeric key path ("opacity", "cornerRadius", "transform.scale",
    // "transform.rotation", "position.x", "position.y", "mask.scale"; shape layers add "strokeStart",
    // "strokeEnd" and "lineWidth"), running animations applied.
    double presentationValue(const std::string& keyPath) const;
    virtual double modelValue(const std::string& keyPath) const;
    virtual void setModelValue(const std::string& keyPath, double value);

private:
    friend class LayerAnimation;
    friend class View;
    void animationEnded(const LayerAnimation& animation);

    std::vector<std::shared_ptr<Layer>> sublayers_;
    Layer* superlayer_ = nullptr;
    std::map<std::string, std::shared_ptr<LayerAnimation>> animations_;
    const View* view_ = nullptr; // the view whose layer this is, if any
};

} // namespace ui
