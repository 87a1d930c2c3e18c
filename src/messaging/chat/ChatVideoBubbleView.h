#pragma once

#include "messaging/chat/ChatImageBubbleView.h"

// A video message: its thumbnail like a picture, with a play mark over it. A tap raises the video event.
class ChatVideoBubbleView : public ChatImageBubbleView {
public:
    ChatVideoBubbleView();

    void layoutSubviews() override;

protected:
    void bubbleViewPressed() override;

private:
    std::shared_ptr<ui::ImageView> playMark_;
};
