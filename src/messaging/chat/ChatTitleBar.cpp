#include "messaging/chat/ChatTitleBar.h"

#include "core/ScreenHelpers.h"

double ChatTitleBar::height() { return ScreenHelpers::isTablet() ? 56 : 44; }

ChatTitleBar::ChatTitleBar(ui::Rect frame, std::function<void()> back) : ui::ImageView(frame, ui::Image::named("Title.png"))
{
    setName("titleImageView");
    setUserInteractionEnabled(true);
    title_ = std::make_shared<ui::Label>();
    title_->setName("titleLable");
    title_->setTextAlignment(ui::TextAlignment::Center);
    title_->setTextColor(ui::Color::whiteColor());
    title_->setFont(ui::Font::boldSystem(ScreenHelpers::isTablet() ? 32 : 20));
    addSubview(title_);
    back_ = std::make_shared<ui::Button>();
    back_->setName("back");
    back_->setImage(ui::Image::named("fanhui.png"));
    back_->addTarget([back = std::move(back)](ui::Control&) { back(); }, ui::TouchUpInside);
    addSubview(back_);
    layoutSubviews();
}

void ChatTitleBar::layoutSubviews()
{
    const ui::Size size = bounds().size;
    back_->setFrame({0, 0, size.height, size.height});
    title_->setFrame({size.height, 0, size.width - 2 * size.height, size.height});
}
