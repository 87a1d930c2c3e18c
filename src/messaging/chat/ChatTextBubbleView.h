#pragma once

#include "messaging/chat/ChatBubbleBaseView.h"
#include "platform/ui/Label.h"

#include <string>
#include <vector>

// A text message: its text with emoji, wrapped within the bubble's width. Links in it (http and https
// addresses) are drawn blue; a tap on a bubble with a link raises the link event with the first one.
class ChatTextBubbleView : public ChatBubbleBaseView {
public:
    static constexpr double kFontSize = 15;
    static constexpr double kPadding = 12;

    ChatTextBubbleView();

    void setModel(std::shared_ptr<MessageModel> model) override;
    static double heightForBubbleWithObject(const MessageModel& model);
    // The http and https addresses of a text, in order.
    static std::vector<std::string> links(const std::string& text);
    ui::Size sizeThatFits(ui::Size available) const override;
    void layoutSubviews() override;

protected:
    void bubbleViewPressed() override;

private:
    static ui::Size textSize(const std::string& text);

    std::shared_ptr<ui::Label> textLabel_;
};
