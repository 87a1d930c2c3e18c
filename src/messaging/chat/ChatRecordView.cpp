#include "messaging/chat/ChatRecordView.h"

ChatRecordView::ChatRecordView() : ui::View({0, 0, kSide, kSide})
{
    setName("recordView");
    setBackgroundColor(ui::Color::black().withAlpha(0.6));
    layer().cornerRadius = 8;
    setUserInteractionEnabled(false);
    microphone_ = std::make_shared<ui::ImageView>(ui::Rect{30, 14, 80, 80}, ui::Image::named("chat_record_overlay.png"));
    addSubview(microphone_);
    text_ = std::make_shared<ui::Label>(ui::Rect{6, 100, kSide - 12, 28});
    text_->setFont(ui::Font::system(13));
    text_->setTextColor(ui::Color::whiteColor());
    text_->setTextAlignment(ui::TextAlignment::Center);
    text_->layer().cornerRadius = 4;
    addSubview(text_);
    setWillCancel(false);
}

void ChatRecordView::setWillCancel(bool willCancel)
{
    text_->setText(willCancel ? "松开手指，取消发送" : "手指上滑，取消发送");
    text_->setBackgroundColor(willCancel ? ui::Color::rgb(198, 40, 40) : ui::Color::clear());
}
