#pragma once

#include "platform/ui/Layer.h"

#include <optional>

namespace ui {

// An arc path around a centre; angles in radians, 0 at three o'clock, growing clockwise on screen.
struct ArcPath {
    Point center;
    double radius = 0;
    double startAngle = 0;
    double endAngle = 0;
    bool clockwise = true;
};

// A layer that strokes and fills a path, drawn from strokeStart to strokeEnd of its length.
class ShapeLayer : public Layer {
public:
    std::optional<ArcPath> arc;   // the path when it is an arc or circle
    std::optional<Rect> rectPath; // the path when it is a (rounded by cornerRadius) rectangle
    Color strokeColor = Color::black();
    Color fillColor = Color::clear();
    double lineWidth = 1;
    double strokeStart = 0;
    double strokeEnd = 1;
    bool roundLineCap = false;

    double modelValue(const std::string& keyPath) const override;
    void setModelValue(const std::string& keyPath, double value) override;
};

} // namespace ui
