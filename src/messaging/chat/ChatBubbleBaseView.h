#pragma once

#include "messaging/chat/MessageModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/View.h"

#include <memory>

// The base of every chat bubble: the stretched background by side, sex and challenge result, the transfer
// progress bar, and the tap that raises the bubble's event with the model. A bubble sizes itself to fit its
// model; the row asks the bubble class for its height before any bubble exists.
class ChatBubbleBaseView : public ui::View {
public:
    static constexpr double kMaxContentWidth = 180;
    // The widest a bubble's content grows on this device (kMaxContentWidth on a phone).
    static double maxContentWidth();

    ChatBubbleBaseView();

    const std::shared_ptr<MessageModel>& model() const { return model_; }
    virtual void setModel(std::shared_ptr<MessageModel> model);
    // The side the bubble stands on: the pupil's own for own messages and challenges refused by the pupil.
    static bool isOwnSide(const MessageModel& model);
    // The background picture and its left cap for a model (the top cap is 32 points).
    static std::pair<std::string, double> backgroundFor(const MessageModel& model);
    static double heightForBubbleWithObject(const MessageModel& model);

    ui::ImageView& backImageView() { return *backImageView_; }
    ui::ProgressView& progressView() { return *progressView_; }
    void progress(double fraction);
    ui::Size sizeThatFits(ui::Size available) const override;

protected:
    // Raises the base bubble-tap event; bubbles raise their own.
    virtual void bubbleViewPressed();
    void raise(const char* event);

private:
    std::shared_ptr<MessageModel> model_;
    std::shared_ptr<ui::ImageView> backImageView_;
    std::shared_ptr<ui::ProgressView> progressView_;
};
