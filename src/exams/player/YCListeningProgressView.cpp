/*
 * Draws a strip with a progress bar, a length label fixed at the right and a time label that moves
 * with the fill. setProgressViewProgress works out the moving label's left edge and keeps it in
 * leading_, which layoutSubviews reads when it sets the frames. The parts exist only after
 * buildParts, which loaded runs, so a strip has to come from loaded before its setters are used.
 */
#include "exams/player/YCListeningProgressView.h"

#include "platform/ui/KitTypeSizes.h"

namespace {
using ui::KitTypeSizes;
// The bar's inset from the left, and how much of the width it leaves at the right for the length.
double barInset() { return KitTypeSizes::pick(10, 14); }
// This is taken off the width while the bar starts at barInset, so on a phone 75 − 10 = 65 points
// stay free right of the bar, where timeLabel needs 60.
double barRightGap() { return KitTypeSizes::pick(75, 104); }
ui::Font timeFont() { return ui::Font::system(KitTypeSizes::pick(13, 18)); }
} // namespace

double YCListeningProgressView::height() { return KitTypeSizes::pick(44, 60); }

std::shared_ptr<YCListeningProgressView> YCListeningProgressView::loaded(ui::Rect frame)
{
    std::shared_ptr<YCListeningProgressView> strip(new YCListeningProgressView(frame));
    strip->buildParts();
    return strip;
}

void YCListeningProgressView::buildParts()
{
    setBackgroundColor(ui::Color::hex("#0066d0"));
    setName("listeningProgressView");
    // Until a progress value gives the moving label room, it starts level with the bar's left end.
    leading_ = barInset();
    progressView_ = std::make_shared<ui::ProgressView>();
    progressView_->progressTintColor = ui::Color::whiteColor();
    progressView_->trackTintColor = ui::Color::hex("#4d94de");
    addSubview(progressView_);
    timeLabel_ = std::make_shared<ui::Label>();
    timeLabel_->setTextColor(ui::Color::whiteColor());
    timeLabel_->setFont(timeFont());
    timeLabel_->setName("timeLabel");
    addSubview(timeLabel_);
    currentTimeLabel_ = std::make_shared<ui::Label>();
    currentTimeLabel_->setTextColor(ui::Color::whiteColor());
    currentTimeLabel_->setFont(timeFont());
    currentTimeLabel_->setAdjustsFontSizeToFitWidth(true);
    currentTimeLabel_->setName("currentTimeLabel");
    addSubview(currentTimeLabel_);
    setNeedsLayout();
}

void YCListeningProgressView::setProgressViewProgress(double progress, bool animated, const std::string& time)
{
    currentTimeLabel_->setText(time);
    const double width = frame().size.width;
    // The time reached rides over the bar's fill, its middle near the fill's end, while it has room.
    const double x = (width - barRightGap() + barInset()) * progress - KitTypeSizes::pick(13.5, 18.5);
    // On a phone strip 375 wide, x is 310 × progress − 13.5: 0.5 gives 141.5, while 1.0 gives
    // 296.5, past the limit of 285, so the label keeps its last place.
    if (x >= barInset() && x < width - KitTypeSizes::pick(90, 124)) {
        leading_ = x;
        setNeedsLayout();
    }
    progressView_->setProgress(progress, animated);
}

void YCListeningProgressView::layoutSubviews()
{
    const double width = frame().size.width;
    const double height = frame().size.height;
    const double bar = KitTypeSizes::pick(4, 6), time = KitTypeSizes::pick(55, 76);
    progressView_->setFrame({barInset(), height - KitTypeSizes::pick(14, 19), width - barRightGap(), bar});
    timeLabel_->setFrame({width - time - KitTypeSizes::pick(5, 8), height - KitTypeSizes::pick(26, 34), time, KitTypeSizes::pick(24, 30)});
    currentTimeLabel_->setFrame({leading_, KitTypeSizes::pick(2, 3), KitTypeSizes::pick(45, 62), KitTypeSizes::pick(20, 26)});
}
