#pragma once

namespace ui {

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

// The eased progress for linear progress t in 0..1.
double applyCurve(AnimationCurve curve, double t);

} // namespace ui
