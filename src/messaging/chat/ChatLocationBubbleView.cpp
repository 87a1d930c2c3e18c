/*
 * Shows a fixed map picture with the message's address on a half-transparent strip over its lower
 * edge; the bubble's size is the same for every message.
 */
#include "messaging/chat/ChatLocationBubbleView.h"

#include "messaging/chat/ChatRouterEvents.h"

ChatLocationBubbleView::ChatLocationBubbleView()
{
    map_ = std::make_shared<ui::ImageView>(ui::Rect{}, ui::Image::named("chat_location_preview.png"));
    map_->setName("locationMap");
    addSubview(map_);
    address_ = std::make_shared<ui::Label>();
    address_->setName("locationAddress");
    address_->setFont(ui::Font::system(12));
    address_->setTextColor(ui::Color::whiteColor());
    address_->setBackgroundColor(ui::Color::black().withAlpha(0.5));
    address_->setNumberOfLines(2);
    addSubview(address_);
}

void ChatLocationBubbleView::setModel(std::shared_ptr<MessageModel> model)
{
    ChatBubbleBaseView::setModel(model);
    address_->setText(model ? model->address : std::string());
    setNeedsLayout();
}

void ChatLocationBubbleView::layoutSubviews()
{
    const bool own = model() && isOwnSide(*model());
    // The picture is 132 by 98 and leaves 12 points free on one side, 6 on the other: it spans x 6
    // to 138 on the own side, 12 to 144 otherwise. The address strip covers y 72 to 104.
    const ui::Rect inner{own ? 6.0 : 12.0, 6, kWidth - 18, kHeight - 12};
    map_->setFrame(inner);
    address_->setFrame({inner.origin.x, inner.origin.y + inner.size.height - 32, inner.size.width, 32});
}

void ChatLocationBubbleView::bubbleViewPressed() { raise(kRouterEventLocationBubbleTapEventName); }
