/*
 * Completes the chat row with a bubble and, for sent messages, a delivery mark. The constructor
 * fixes the bubble's class and the mark's views, setMessageModel fills and measures the bubble,
 * and layoutSubviews places everything around the head picture. Row heights come from static
 * methods that need only a model, so they can be asked for without a cell.
 */
#include "messaging/chat/ChatRowCell.h"

#include "messaging/chat/ChallengePayload.h"
#include "messaging/chat/ChatAudioBubbleView.h"
#include "messaging/chat/ChatChallengeBubbleView.h"
#include "messaging/chat/ChatImageBubbleView.h"
#include "messaging/chat/ChatLocationBubbleView.h"
#include "messaging/chat/ChatRouterEvents.h"
#include "messaging/chat/ChatTextBubbleView.h"
#include "messaging/chat/ChatVideoBubbleView.h"
#include "platform/ui/KitTypeSizes.h"

#include <cmath>

namespace {
// The voice duration beside a voice bubble.
ui::Size timeSize() { return {ui::KitTypeSizes::pick(35, 50), ui::KitTypeSizes::pick(15, 21)}; }
} // namespace

// The model here only decides which views are made; it is not kept, so setMessageModel must still
// be called to show it.
ChatRowCell::ChatRowCell(const MessageModel& model, const std::string& reuseIdentifier) : ChatRowBaseCell(reuseIdentifier)
{
    headImageView().layer().masksToBounds = true;
    // In other rows these three views stay null, and so do the pointers their accessors return.
    if (model.isSender) {
        activityView_ = std::make_shared<ui::View>(ui::Rect{0, 0, 20, 20});
        activityView_->setName("activityView");
        activityView_->setHidden(true);
        retryButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 20, 20});
        retryButton_->setName("retryButton");
        retryButton_->setBackgroundImage(ui::Image::named("messageSendFail.png"));
        retryButton_->addTarget([this](ui::Control&) { retryButtonPressed(); }, ui::TouchUpInside);
        activityView_->addSubview(retryButton_);
        activtiy_ = std::make_shared<ui::ActivityIndicatorView>(ui::Rect{0, 0, 20, 20});
        activtiy_->color = ui::Color::gray();
        activityView_->addSubview(activtiy_);
        contentView().addSubview(activityView_);
    }
    setBubbleView(bubbleViewForMessageModel(model));
}

// The challenge test comes first, so a challenge gets its card whatever its type. A type outside 1
// to 5 gives null.
std::shared_ptr<ChatBubbleBaseView> ChatRowCell::bubbleViewForMessageModel(const MessageModel& model)
{
    if (model.isPK) return std::make_shared<ChatChallengeBubbleView>();
    switch (model.type) {
    case 1: return std::make_shared<ChatTextBubbleView>();
    case 2: return std::make_shared<ChatImageBubbleView>();
    case 3: return std::make_shared<ChatVideoBubbleView>();
    case 4: return std::make_shared<ChatLocationBubbleView>();
    case 5: return std::make_shared<ChatAudioBubbleView>();
    default: return nullptr;
    }
}

// Has to choose by the same tests as bubbleViewForMessageModel, or a row's height would not fit
// its bubble. The 40 for an unknown type leads to the least row height.
double ChatRowCell::bubbleViewHeightForMessageModel(const MessageModel& model)
{
    if (model.isPK) return ChatChallengeBubbleView::heightForBubbleWithObject(model);
    switch (model.type) {
    case 1: return ChatTextBubbleView::heightForBubbleWithObject(model);
    case 2:
    case 3: return ChatImageBubbleView::heightForBubbleWithObject(model);
    case 4: return ChatLocationBubbleView::heightForBubbleWithObject(model);
    case 5: return ChatAudioBubbleView::heightForBubbleWithObject(model);
    default: return 40;
    }
}

double ChatRowCell::heightForMessageModel(const MessageModel& model)
{
    return rowHeightForBubbleHeight(bubbleViewHeightForMessageModel(model));
}

double ChatRowCell::gap() { return ui::KitTypeSizes::pick(5, 8); }

double ChatRowCell::rowHeightForBubbleHeight(double bubbleHeight)
{
    // A short bubble's row still holds the head picture with room above and below it.
    const double height = std::trunc(bubbleHeight), least = headSize() + 2 * headTop() + 2;
    // On a phone least is 40 + 2 * 8 + 2 = 58: a bubble of 49.9 is cut to 49 and gives 58, one of
    // 50 gives 66. On a tablet least is 60 + 2 * 12 + 2 = 86 and the limit is 78.
    return height < least - 8 ? least : height + 16;
}

void ChatRowCell::setMessageModel(std::shared_ptr<MessageModel> model)
{
    ChatRowBaseCell::setMessageModel(model);
    if (!model) return;
    if (model->type == 5) audioTimelabel().setText(std::to_string(model->time) + "''");
    if (auto* bubble = bubbleView()) {
        bubble->setModel(model);
        // Only the size is settled here; the origin is kept until layoutSubviews sets it.
        const ui::Size size = bubble->sizeThatFits({ChatBubbleBaseView::maxContentWidth(), 0});
        bubble->setFrame({bubble->frame().origin, size});
    }
}

void ChatRowCell::layoutSubviews()
{
    // Must run first, as it places the head picture whose frame is read below.
    ChatRowBaseCell::layoutSubviews();
    const auto& model = messageModel();
    auto* bubble = bubbleView();
    if (!model || !bubble) return;
    const ui::Rect head = headImageView().frame();
    ui::Rect frame = bubble->frame();
    frame.origin.y = head.origin.y;
    // A challenge with result 3 goes right even when it was not sent from here. The head picture's
    // side comes from isOwnSide, so both tests must agree: with the picture on the left, this
    // branch would put the bubble beyond the row's left edge.
    const bool rightSide = model->isSender || (model->isPK && ChallengePayload::resultOrZero(model->message.ext) == 3);
    // With the own picture at 275 on a phone, a bubble 100 wide starts at 275 - 5 - 100 = 170; a
    // friend's starts at 5 + 40 + 5 = 50.
    frame.origin.x = rightSide ? head.origin.x - gap() - frame.size.width : bubbleLeft();
    bubble->setFrame(frame);
    bubble->setNeedsLayout();
    if (model->isSender) {
        layoutOwnRow(frame);
    } else if (!model->isPK && model->type == 5) {
        // Set both ways, because a reused cell keeps the label's last state.
        audioTimelabel().setHidden(false);
        audioTimelabel().setFrame({frame.maxX(), frame.maxY() - timeSize().height, timeSize().width, timeSize().height});
    } else {
        audioTimelabel().setHidden(true);
    }
}

void ChatRowCell::layoutOwnRow(ui::Rect bubble)
{
    const ui::Size time = timeSize();
    audioTimelabel().setFrame({bubble.origin.x - time.width, bubble.maxY() - time.height, time.width, time.height});
    if (!activityView_) return;
    // Centred on the bubble's height: a bubble at 8 and 40 high puts this 20-point box at 8 + 20 -
    // 10 = 18.
    activityView_->setFrame({bubble.origin.x - gap() - 20, bubble.origin.y + bubble.size.height / 2 - 10, 20, 20});
    // Spinner and retry button share one box, so each state that shows the box hides one of them.
    // Any other status leaves the views as they were.
    switch (messageModel()->status) {
    case 1:
        activityView_->setHidden(false);
        activtiy_->setHidden(false);
        activtiy_->startAnimating();
        retryButton_->setHidden(true);
        audioTimelabel().setHidden(true);
        break;
    case 2:
        activityView_->setHidden(true);
        activtiy_->stopAnimating();
        audioTimelabel().setHidden(messageModel()->type != 5);
        break;
    case 3:
        activityView_->setHidden(false);
        activtiy_->stopAnimating();
        activtiy_->setHidden(true);
        retryButton_->setHidden(false);
        audioTimelabel().setHidden(true);
        break;
    default:
        break;
    }
}

// The event carries a bare pointer, which does not keep the cell alive.
void ChatRowCell::retryButtonPressed() { routerEvent(kResendButtonTapEventName, {{kShouldResendCell, this}}); }
