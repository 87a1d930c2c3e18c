/*
 * Shows a message's text in a label and measures the bubble around it. textSize serves both the
 * row height and sizeThatFits, so the two agree, and layoutSubviews takes off the same padding
 * that sizeThatFits added. What links finds decides the text's colour and what a tap does.
 */
#include "messaging/chat/ChatTextBubbleView.h"

#include "messaging/chat/ChatRouterEvents.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <regex>

namespace {

// Shared by the label and the measuring; with different fonts the text would not fit its bubble.
ui::Font textFont() { return ui::Font::system(ui::KitTypeSizes::pick(ChatTextBubbleView::kFontSize, 22)); }

} // namespace

ChatTextBubbleView::ChatTextBubbleView()
{
    textLabel_ = std::make_shared<ui::Label>();
    textLabel_->setName("bubbleText");
    textLabel_->setFont(textFont());
    textLabel_->setNumberOfLines(0);
    textLabel_->setUserInteractionEnabled(false);
    addSubview(textLabel_);
}

std::vector<std::string> ChatTextBubbleView::links(const std::string& text)
{
    // An address runs to the next space, angle bracket or double quote, so a comma straight after
    // it is taken along.
    static const std::regex link(R"(https?://[^\s<>"]+)", std::regex::icase);
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

void ChatTextBubbleView::setModel(std::shared_ptr<MessageModel> model)
{
    ChatBubbleBaseView::setModel(model);
    textLabel_->setText(model ? model->content : std::string());
    // One link turns the whole text blue.
    textLabel_->setTextColor(model && !links(model->content).empty() ? ui::Color::blue() : ui::Color::black());
    setNeedsLayout();
}

ui::Size ChatTextBubbleView::textSize(const std::string& text)
{
    // As wide as the painter needs to keep the text on the lines it was measured on.
    const ui::TextMetrics metrics;
    // The floor of 10 gives even an empty text a width to be measured at.
    const double width = std::max(metrics.fittingWidth(text, textFont(), maxContentWidth()), 10.0);
    return {width, metrics.heightAtWidth(text, textFont(), width)};
}

double ChatTextBubbleView::heightForBubbleWithObject(const MessageModel& model)
{
    return std::max(40.0, textSize(model.content).height + 2 * kPadding);
}

ui::Size ChatTextBubbleView::sizeThatFits(ui::Size) const
{
    const std::string text = model() ? model()->content : std::string();
    const ui::Size size = textSize(text);
    // The 6 extra points lie on the head picture's side. A text of 100 by 20 makes a bubble of 130
    // by 44, and the label gets its 100 back, starting at 12 on the own side and at 18 on the
    // friend's.
    return {size.width + 2 * kPadding + 6, std::max(40.0, size.height + 2 * kPadding)};
}

void ChatTextBubbleView::layoutSubviews()
{
    const bool own = model() && isOwnSide(*model());
    const ui::Size size = bounds().size;
    textLabel_->setFrame({kPadding + (own ? 0 : 6), kPadding, size.width - 2 * kPadding - 6, size.height - 2 * kPadding});
}

void ChatTextBubbleView::bubbleViewPressed()
{
    const auto found = model() ? links(model()->content) : std::vector<std::string>{};
    if (found.empty())
        ChatBubbleBaseView::bubbleViewPressed();
    else
        routerEvent(kRouterEventTextURLTapEventName, {{kURLKey, found.front()}});
}
