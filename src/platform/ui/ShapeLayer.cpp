/*
 * Gives access by key path to three stroke properties; other key paths go on to Layer, so the keys
 * it handles work on a shape layer too.
 */
#include "platform/ui/ShapeLayer.h"

namespace ui {

double ShapeLayer::modelValue(const std::string& keyPath) const
{
    if (keyPath == "strokeEnd") return strokeEnd;
    if (keyPath == "strokeStart") return strokeStart;
    if (keyPath == "lineWidth") return lineWidth;
    return Layer::modelValue(keyPath);
}

void ShapeLayer::setModelValue(const std::string& keyPath, double value)
{
    if (keyPath == "strokeEnd") strokeEnd = value;
    else if (keyPath == "strokeStart") strokeStart = value;
    else if (keyPath == "lineWidth") lineWidth = value;
    else Layer::setModelValue(keyPath, value);
}

} // namespace ui
