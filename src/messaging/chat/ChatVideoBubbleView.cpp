/*
 * Lays a play mark over the picture bubble and swaps its tap event for the video one.
 */
#include "messaging/chat/ChatVideoBubbleView.h"

#include "messaging/chat/ChatRouterEvents.h"

ChatVideoBubbleView::ChatVideoBubbleView()
{
    playMark_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 40, 40}, ui::Image::named("chat_video_play.png"));
    playMark_->setName("videoPlayMark");
    addSubview(playMark_);
}

void ChatVideoBubbleView::layoutSubviews()
{
    // The base class lays out first, because the mark is centred on the picture's new frame.
    ChatImageBubbleView::layoutSubviews();
    const ui::Rect picture = pictureView().frame();
    playMark_->setFrame({picture.origin.x + picture.size.width / 2 - 20, picture.origin.y + picture.size.height / 2 - 20, 40, 40});
}

void ChatVideoBubbleView::bubbleViewPressed() { raise(kRouterEventChatCellVideoTapEventName); }
