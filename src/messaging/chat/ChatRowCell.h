#pragma once

#include "messaging/chat/ChatRowBaseCell.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"

// The chat row with its bubble chosen by the model (a challenge card, else by kind) and, on rows made for
// the pupil's own messages, the delivery state beside the bubble: a spinner while sending, the retry button
// after a failure (raising the resend event with the cell), the voice duration once delivered.
class ChatRowCell : public ChatRowBaseCell {
public:
    // The gap between the head picture and the bubble; the friend's bubbles start right of its head picture.
    static double gap();
    static double bubbleLeft() { return headMargin() + headSize() + gap(); }

    ChatRowCell(const MessageModel& model, const std::string& reuseIdentifier);

    bool canBecomeFirstResponder() const override { return true; }
    void setMessageModel(std::shared_ptr<MessageModel> model) override;
    void layoutSubviews() override;

    static std::shared_ptr<ChatBubbleBaseView> bubbleViewForMessageModel(const MessageModel& model);
    static double bubbleViewHeightForMessageModel(const MessageModel& model);
    static double heightForMessageModel(const MessageModel& model);
    // 58 points for a bubble lower than 50, else its whole height (cut toward zero) plus 16.
    static double rowHeightForBubbleHeight(double bubbleHeight);

    ui::View* activityView() const { return activityView_.get(); }
    ui::Button* retryButton() const { return retryButton_.get(); }
    ui::ActivityIndicatorView* activity() const { return activtiy_.get(); }

private:
    void retryButtonPressed();
    void layoutOwnRow(ui::Rect bubble);

    std::shared_ptr<ui::ActivityIndicatorView> activtiy_;
    std::shared_ptr<ui::View> activityView_;
    std::shared_ptr<ui::Button> retryButton_;
};
