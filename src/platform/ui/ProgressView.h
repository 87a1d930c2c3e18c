/*
 * Holds the value and the two colours of a progress bar; the value starts at 0 and changes only
 * through setProgress().
 */
#pragma once

#include "platform/ui/View.h"

namespace ui {

// A bar filled to `progress` (0..1).
class ProgressView : public View {
public:
    explicit ProgressView(Rect frame = {});
    double progress() const { return progress_; }
    void setProgress(double progress, bool animated = false);
    Color progressTintColor = Color::blue();
    Color trackTintColor = Color::white(0.85);
    std::string describe() const override { return "ProgressView " + std::to_string(progress_); }

private:
    double progress_ = 0;
};

} // namespace ui
