#include "exams/player/YCSpokenProgressView.h"

#include "platform/foundation/RunLoop.h"

#include <chrono>

namespace {

std::shared_ptr<ui::Label> whiteLabel(const char* name, double size)
{
    auto label = std::make_shared<ui::Label>();
    label->setTextColor(ui::Color::whiteColor());
    label->setFont(ui::Font::system(size));
    label->setName(name);
    return label;
}

} // namespace

std::shared_ptr<YCSpokenProgressView> YCSpokenProgressView::loaded(ui::Rect frame)
{
    std::shared_ptr<YCSpokenProgressView> strip(new YCSpokenProgressView(frame));
    strip->buildParts();
    return strip;
}

void YCSpokenProgressView::buildParts()
{
    setBackgroundColor(ui::Color::hex("#0066d0"));
    setName("spokenProgressView");
    testProgress_ = std::make_shared<ui::ProgressView>();
    testProgress_->progressTintColor = ui::Color::whiteColor();
    testProgress_->trackTintColor = ui::Color::hex("#4d94de");
    addSubview(testProgress_);
    testProgressLabel_ = whiteLabel("testProgressLabel", 13);
    addSubview(testProgressLabel_);
    perpareImageView_ = std::make_shared<ui::ImageView>(ui::Rect{}, ui::Image::named("yc_sopken_prepare"));
    addSubview(perpareImageView_);
    typeLabel_ = whiteLabel("typeLabel", 14);
    typeLabel_->setText("准备时间");
    addSubview(typeLabel_);
    perpareProgress_ = std::make_shared<ui::ProgressView>();
    perpareProgress_->progressTintColor = ui::Color::clear();
    perpareProgress_->trackTintColor = ui::Color::hex("#4d94de");
    addSubview(perpareProgress_);
    perpareLabel_ = whiteLabel("perpareLabel", 14);
    addSubview(perpareLabel_);
    setNeedsLayout();
}

void YCSpokenProgressView::setTestProgressViewProgress(double progress, bool animated, const std::string& timeString)
{
    testProgressLabel_->setText(timeString);
    testProgress_->setProgress(progress, animated);
}

void YCSpokenProgressView::setPerpareProgressViewProgress(double progress, bool)
{
    perpareProgress_->setProgress(progress, true);
}

void YCSpokenProgressView::setPerpareLabelText(const std::string& text) { perpareLabel_->setText(text); }

void YCSpokenProgressView::setPerpareProgressViewProgressHidden(bool hidden)
{
    perpareImageView_->setHidden(hidden);
    perpareProgress_->setHidden(hidden);
    typeLabel_->setHidden(hidden);
    perpareLabel_->setHidden(hidden);
}

void YCSpokenProgressView::setPerpareImageViewImageChanged(bool recording)
{
    typeLabel_->setText("录音时间");
    perpareImageView_->setImage(ui::Image::named("yc_sopken_record"));
    std::weak_ptr<YCSpokenProgressView> weak = std::static_pointer_cast<YCSpokenProgressView>(shared_from_this());
    fnd::RunLoop::main()->postAfter(std::chrono::seconds(1), [weak, recording] {
        if (auto strip = weak.lock())
            strip->perpareProgress_->progressTintColor = ui::Color::rgb(242, 98, 17, recording ? 1.0 : 0.0);
    });
}

void YCSpokenProgressView::layoutSubviews()
{
    const double width = frame().size.width;
    testProgressLabel_->setFrame({width - 110, 4, 100, 20});
    testProgress_->setFrame({10, 28, width - 20, 4});
    perpareImageView_->setFrame({10, 44, 36, 36});
    typeLabel_->setFrame({52, 50, 70, 24});
    perpareProgress_->setFrame({126, 60, width - 186, 4});
    perpareLabel_->setFrame({width - 54, 50, 48, 24});
}
