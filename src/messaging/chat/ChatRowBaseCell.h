#pragma once

#include "messaging/chat/ChatBubbleBaseView.h"
#include "messaging/chat/MessageModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A chat row: the head picture on the row's side (own side right, the friend's left), the voice-duration
// label and the bubble. The reuse identifier tells side, kind and challenge apart, so a reused cell keeps
// its bubble class. A tap on the head picture raises its event with the model.
class ChatRowBaseCell : public ui::TableViewCell {
public:
    // The head picture's side, its distance from the row's top and from the row's edge (larger on a tablet).
    static double headSize();
    static double headTop();
    static double headMargin();

    explicit ChatRowBaseCell(const std::string& reuseIdentifier);

    // "MessageCell", "Sender" or "Receiver", the kind ("Text", "Image", "Video", "Location", "Audio") and
    // "pk" for a challenge.
    static std::string cellIdentifierForMessageModel(const MessageModel& model);

    const std::shared_ptr<MessageModel>& messageModel() const { return messageModel_; }
    virtual void setMessageModel(std::shared_ptr<MessageModel> model);
    ui::ImageView& headImageView() { return *headImageView_; }
    ui::Label& audioTimelabel() { return *audioTimelabel_; }
    ChatBubbleBaseView* bubbleView() const { return bubbleView_.get(); }
    void layoutSubviews() override;

protected:
    void setBubbleView(std::shared_ptr<ChatBubbleBaseView> bubble);
    bool isOwnSide() const { return messageModel_ && ChatBubbleBaseView::isOwnSide(*messageModel_); }

private:
    void headImagePressed();

    std::shared_ptr<MessageModel> messageModel_;
    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::Label> audioTimelabel_;
    std::shared_ptr<ChatBubbleBaseView> bubbleView_;
};
