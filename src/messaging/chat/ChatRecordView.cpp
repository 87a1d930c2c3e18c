/*
 * Draws a dark see-through square with a microphone picture and one line of hint text below it.
 * The constructor places both parts once, and setWillCancel then swaps the hint's words and its
 * background.
 */
#include "messaging/chat/ChatRecordView.h"

#include "platform/ui/KitTypeSizes.h"

double ChatRecordView::side() { return ui::KitTypeSizes::pick(140, 200); }

ChatRecordView::ChatRecordView() : ui::View({0, 0, side(), side()})
{
    using ui::KitTypeSizes;
    setName("recordView");
    setBackgroundColor(ui::Color::black().withAlpha(0.6));
    layer().cornerRadius = KitTypeSizes::pick(8, 12);
    // Takes no touches, so the overlay stays out of the way of the finger holding the talk button.
    setUserInteractionEnabled(false);
    // The microphone as drawn on a phone, grown with the overlay on a tablet.
    const double microphone = KitTypeSizes::pick(80, 116), drawn = KitTypeSizes::pick(0, microphone);
    microphone_ = std::make_shared<ui::ImageView>(ui::Rect{(side() - microphone) / 2, KitTypeSizes::pick(14, 20), microphone, microphone},
                                                  ui::Image::named("chat_record_overlay.png", {drawn, drawn}));
    addSubview(microphone_);
    // On a phone the microphone ends at 14 + 80 = 94 and the hint fills 100 to 128, 140 - 2 * 6 =
    // 128 points wide.
    const double inset = KitTypeSizes::pick(6, 10), line = KitTypeSizes::pick(28, 40);
    text_ = std::make_shared<ui::Label>(ui::Rect{inset, KitTypeSizes::pick(100, 146), side() - 2 * inset, line});
    text_->setFont(ui::Font::system(KitTypeSizes::pick(13, 19)));
    text_->setTextColor(ui::Color::whiteColor());
    text_->setTextAlignment(ui::TextAlignment::Center);
    text_->layer().cornerRadius = KitTypeSizes::pick(4, 6);
    addSubview(text_);
    // Comes last because it writes to text_, which must exist by then.
    setWillCancel(false);
}

void ChatRecordView::setWillCancel(bool willCancel)
{
    text_->setText(willCancel ? "松开手指，取消发送" : "手指上滑，取消发送");
    text_->setBackgroundColor(willCancel ? ui::Color::rgb(198, 40, 40) : ui::Color::clear());
}
