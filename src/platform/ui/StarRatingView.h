#pragma once

#include "platform/ui/View.h"

namespace ui {

// Shows a rating as stars; it takes no touches.
class StarRatingView : public View {
public:
    explicit StarRatingView(Rect frame = {}, int maximum = 5);
    int maximum() const { return maximum_; }
    double rating() const { return rating_; }
    void setRating(double rating);
    Color filledColor = Color::rgb(255, 190, 0);
    Color emptyColor = Color::white(0.8);
    std::string describe() const override { return "StarRating " + std::to_string(rating_); }

private:
    int maximum_;
    double rating_ = 0;
};

} // namespace ui
