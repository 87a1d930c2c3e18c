/*
 * Turns linear progress into eased progress by polynomial curves; t is clamped first, so EaseInOut
 * at 0.25 gives 0.15625 and 1.2 gives 1.
 */
#include "platform/ui/AnimationCurve.h"

#include <algorithm>

namespace ui {

double applyCurve(AnimationCurve curve, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
    case AnimationCurve::Linear: return t;
    case AnimationCurve::EaseIn: return t * t;
    case AnimationCurve::EaseOut: return 1 - (1 - t) * (1 - t);
    case AnimationCurve::EaseInOut: return t * t * (3 - 2 * t);
    }
    return t;
}

} // namespace ui
