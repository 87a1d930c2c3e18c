/*
 * Keeps a rating between 0 and a maximum of at least one star, ignoring touches.
 */
#include "platform/ui/StarRatingView.h"

#include <algorithm>

namespace ui {

StarRatingView::StarRatingView(Rect frame, int maximum) : View(frame), maximum_(std::max(1, maximum))
{
    setUserInteractionEnabled(false);
}

void StarRatingView::setRating(double rating) { rating_ = std::clamp(rating, 0.0, double(maximum_)); }

} // namespace ui
