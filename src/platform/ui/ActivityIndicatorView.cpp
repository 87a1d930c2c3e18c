/*
 * Computes the bright spoke from the time elapsed since the start, so no timer or counter is kept.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include "platform/ui/MainClock.h"

#include <cmath>

namespace ui {

ActivityIndicatorView::ActivityIndicatorView(Rect frame) : View(frame)
{
    setUserInteractionEnabled(false);
    setHidden(true);
}

void ActivityIndicatorView::startAnimating()
{
    // A second start while spinning keeps the first start time, so the wheel does not jump.
    if (!animating_) startedAt_ = mainclock::now();
    animating_ = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating()
{
    animating_ = false;
    if (hidesWhenStopped) setHidden(true);
}

int ActivityIndicatorView::leadingSpoke() const
{
    if (!animating_) return 0;
    const double turns = (mainclock::now() - startedAt_) / kTurnSeconds;
    // After 1.3 seconds the fraction 0.3 of 12 spokes is 3.6, so spoke 3 leads.
    return static_cast<int>(std::floor((turns - std::floor(turns)) * kSpokes)) % kSpokes;
}

} // namespace ui
