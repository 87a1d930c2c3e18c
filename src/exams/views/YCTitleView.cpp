/*
 * Builds a title bar in two steps, the bar first and its parts second, and passes back taps to a
 * weakly held delegate. The parts start without frames and get them in the layout pass, from the
 * bar's current size.
 */
#include "exams/views/YCTitleView.h"

#include "exams/views/MPUtils.h"
#include "exams/views/YCHeight.h"

std::shared_ptr<YCTitleView> YCTitleView::loaded(ui::Rect frame)
{
    auto bar = std::make_shared<YCTitleView>(frame);
    // Runs after make_shared because shared_from_this needs an existing shared owner, which a
    // constructor would not have yet.
    bar->buildParts();
    return bar;
}

void YCTitleView::buildParts()
{
    background_ = std::make_shared<ui::ImageView>(ui::Rect{}, ui::Image::named(MPUtils::deviceIsIpad() ? "yc_test_title_ipad" : "yc_test_title"));
    background_->setUserInteractionEnabled(true);
    addSubview(background_);

    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    titleLabel_->setTextColor(ui::Color::hex("#333333"));
    titleLabel_->setFont(ui::Font::boldSystem(YCHeight::sized(23, 18)));
    titleLabel_->setName("titleLabel");
    addSubview(titleLabel_);

    backButton_ = std::make_shared<ui::Button>();
    backButton_->setImage(ui::Image::named(MPUtils::deviceIsIpad() ? "yc_common_back_ipad" : "yc_common_back"));
    backButton_->setName("backButton");
    // The bar owns the button and the button owns this closure, so a strong pointer here would
    // keep the bar alive forever.
    std::weak_ptr<YCTitleView> weak = std::static_pointer_cast<YCTitleView>(shared_from_this());
    backButton_->addTarget([weak](ui::Control&) {
        if (auto bar = weak.lock()) bar->backButtonAction();
    }, ui::TouchUpInside);
    addSubview(backButton_);
    setNeedsLayout();
}

void YCTitleView::setTitleLabelWhithText(const std::optional<std::string>& text)
{
    if (!text) return;
    titleString_ = *text;
    // Without a label the text is still kept in titleString_.
    if (titleLabel_) titleLabel_->setText(*text);
}

void YCTitleView::backButtonAction()
{
    if (auto listener = delegate.lock()) listener->YCTitleViewBackButtonClick();
}

void YCTitleView::layoutSubviews()
{
    if (!background_) return;
    const double w = frame().size.width;
    const double h = frame().size.height;
    background_->setFrame({0, 0, w, h});
    // For a 320 by 44 bar the title starts at 44 and is 320 - 88 - 8 = 224 wide.
    titleLabel_->setFrame({h, 0, w - 2 * h - 8, h});
    backButton_->setFrame({8, 0, h, h});
}
