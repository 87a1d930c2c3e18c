#pragma once

#include "messaging/chat/ChatBubbleBaseView.h"

// A voice message: a speaker mark on the bubble's side, the bubble longer for longer recordings, the mark
// showing sound waves while the voice plays. A tap raises the voice event.
class ChatAudioBubbleView : public ChatBubbleBaseView {
public:
    // The bubble's height (larger on a tablet).
    static double height();

    ChatAudioBubbleView();

    void setModel(std::shared_ptr<MessageModel> model) override;
    static double heightForBubbleWithObject(const MessageModel&) { return height(); }
    // 60 points and 6 more for each second, at most the content width.
    static double widthForSeconds(std::int64_t seconds);
    ui::Size sizeThatFits(ui::Size) const override;
    void layoutSubviews() override;
    // The mark's picture: playing or still, by side.
    static std::string markPicture(const MessageModel& model);

protected:
    void bubbleViewPressed() override;

private:
    std::shared_ptr<ui::ImageView> mark_;
    std::shared_ptr<ui::View> unplayedDot_;
};
