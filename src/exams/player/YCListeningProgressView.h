#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// The strip of a listening group: the bar of the paper audio, its length at the right and the time reached,
// which rides above the bar's fill while it has room.
class YCListeningProgressView : public ui::View {
public:
    // The strip's height (taller on a tablet, with its times).
    static double height();

    static std::shared_ptr<YCListeningProgressView> loaded(ui::Rect frame);

    // The bar to `progress`, the time reached above it.
    void setProgressViewProgress(double progress, bool animated, const std::string& time);
    ui::ProgressView& progressView() { return *progressView_; }
    ui::Label& timeLabel() { return *timeLabel_; }
    ui::Label& currentTimeLabel() { return *currentTimeLabel_; }
    double lableLeadingConstrint() const { return leading_; }

    void layoutSubviews() override;

private:
    using View::View;
    void buildParts();

    std::shared_ptr<ui::ProgressView> progressView_;
    std::shared_ptr<ui::Label> timeLabel_, currentTimeLabel_;
    double leading_ = 0;
};
