#pragma once

#include "messaging/chat/ChatBubbleBaseView.h"
#include "platform/ui/Label.h"

// A location message: a map picture with the address below it. A tap raises the location event.
class ChatLocationBubbleView : public ChatBubbleBaseView {
public:
    static constexpr double kWidth = 150;
    static constexpr double kHeight = 110;

    ChatLocationBubbleView();

    void setModel(std::shared_ptr<MessageModel> model) override;
    static double heightForBubbleWithObject(const MessageModel&) { return kHeight; }
    ui::Size sizeThatFits(ui::Size) const override { return {kWidth, kHeight}; }
    void layoutSubviews() override;

protected:
    void bubbleViewPressed() override;

private:
    std::shared_ptr<ui::ImageView> map_;
    std::shared_ptr<ui::Label> address_;
};
