#include "exams/player/YCListeningProgressView.h"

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
    progressView_ = std::make_shared<ui::ProgressView>();
    progressView_->progressTintColor = ui::Color::whiteColor();
    progressView_->trackTintColor = ui::Color::hex("#4d94de");
    addSubview(progressView_);
    timeLabel_ = std::make_shared<ui::Label>();
    timeLabel_->setTextColor(ui::Color::whiteColor());
    timeLabel_->setFont(ui::Font::system(13));
    timeLabel_->setName("timeLabel");
    addSubview(timeLabel_);
    currentTimeLabel_ = std::make_shared<ui::Label>();
    currentTimeLabel_->setTextColor(ui::Color::whiteColor());
    currentTimeLabel_->setFont(ui::Font::system(13));
    currentTimeLabel_->setAdjustsFontSizeToFitWidth(true);
    currentTimeLabel_->setName("currentTimeLabel");
    addSubview(currentTimeLabel_);
    setNeedsLayout();
}

void YCListeningProgressView::setProgressViewProgress(double progress, bool animated, const std::string& time)
{
    currentTimeLabel_->setText(time);
    const double width = frame().size.width;
    const double x = (width - 65) * progress - 13.5;
    if (x >= 10 && x < width - 90) {
        leading_ = x;
        setNeedsLayout();
    }
    progressView_->setProgress(progress, animated);
}

void YCListeningProgressView::layoutSubviews()
{
    const double width = frame().size.width;
    const double height = frame().size.height;
    progressView_->setFrame({10, height - 14, width - 75, 4});
    timeLabel_->setFrame({width - 60, height - 26, 55, 24});
    currentTimeLabel_->setFrame({leading_, 2, 45, 20});
}
