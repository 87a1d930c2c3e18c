/*
 * Builds a title bar as an image view carrying a label and a back button, and places both from the
 * current bounds at each layout.
 */
#include "core/PictureTitleBar.h"

PictureTitleBar::PictureTitleBar(ui::Rect frame, const Style& style, std::function<void()> back)
    : ui::ImageView(frame, ui::Image::named(style.picture))
{
    setName("titleImageView");
    setUserInteractionEnabled(true);
    title_ = std::make_shared<ui::Label>();
    title_->setName("titleLable");
    title_->setTextAlignment(ui::TextAlignment::Center);
    title_->setTextColor(ui::Color::whiteColor());
    title_->setFont(style.titleFont);
    addSubview(title_);
    back_ = std::make_shared<ui::Button>();
    back_->setName("back");
    back_->setImage(ui::Image::named(style.backPicture));
    back_->addTarget([back = std::move(back)](ui::Control&) { back(); }, ui::TouchUpInside);
    addSubview(back_);
    // Gives both subviews their first frames, which were not set when they were created.
    layoutSubviews();
}

void PictureTitleBar::layoutSubviews()
{
    const ui::Size size = bounds().size;
    back_->setFrame({0, 0, size.height, size.height});
    // A button's width stays free on both sides so that the title centres on the whole bar: at 320
    // by 44 it starts at 44 and is 232 wide.
    title_->setFrame({size.height, 0, size.width - 2 * size.height, size.height});
}
