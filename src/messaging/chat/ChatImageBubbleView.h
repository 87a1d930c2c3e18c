#pragma once

#include "messaging/chat/ChatBubbleBaseView.h"

// A picture message: the thumbnail (the picture itself when sent by the pupil, else the fetched thumbnail
// or the remote picture) fitted within maxSide(), with the transfer progress under it while it is sent.
// A tap raises the picture event.
class ChatImageBubbleView : public ChatBubbleBaseView {
public:
    // The most a thumbnail's side grows to: 120 points on a phone, larger on a tablet.
    static double maxSide();
    static constexpr double kInset = 8;

    ChatImageBubbleView();

    void setModel(std::shared_ptr<MessageModel> model) override;
    static double heightForBubbleWithObject(const MessageModel& model);
    // The picture's size fitted within `kMaxSide` (a square when its size is unknown).
    static ui::Size fittedSize(svc::ImSize size);
    ui::Size sizeThatFits(ui::Size available) const override;
    void layoutSubviews() override;

protected:
    void bubbleViewPressed() override;
    ui::ImageView& pictureView() { return *picture_; }

private:
    std::shared_ptr<ui::ImageView> picture_;
};
