/*
 * Gives chat bubbles their shared parts: a model, a stretched background chosen from it, a
 * progress bar and a tap. setModel stores the model and redraws the background; a tap runs
 * bubbleViewPressed, which goes through raise to send an event carrying that same model.
 * Subclasses override these steps and call the base setModel first.
 */
#include "messaging/chat/ChatBubbleBaseView.h"

#include "messaging/chat/ChallengePayload.h"
#include "messaging/chat/ChatRouterEvents.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/TapGestureRecognizer.h"

ChatBubbleBaseView::ChatBubbleBaseView()
{
    setBackgroundColor(ui::Color::clear());
    backImageView_ = std::make_shared<ui::ImageView>();
    backImageView_->setName("backImageView");
    backImageView_->setUserInteractionEnabled(true);
    backImageView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    addSubview(backImageView_);
    progressView_ = std::make_shared<ui::ProgressView>();
    progressView_->setHidden(true);
    addSubview(progressView_);
    // The handler calls a virtual method, so a subclass changes what a tap does by overriding
    // bubbleViewPressed, without a recognizer of its own.
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { bubbleViewPressed(); }));
}

bool ChatBubbleBaseView::isOwnSide(const MessageModel& model)
{
    return model.isSender || (model.isPK && ChallengePayload::resultOrZero(model.message.ext) == 3);
}

std::pair<std::string, double> ChatBubbleBaseView::backgroundFor(const MessageModel& model)
{
    if (isOwnSide(model)) return {"chat_sender_bg.png", 7};
    return {model.isBoy ? "chat_receiver_boy_bg.png" : "chat_receiver_girl_bg.png", 32};
}

void ChatBubbleBaseView::setModel(std::shared_ptr<MessageModel> model)
{
    model_ = std::move(model);
    // With a null model the old background stays, but raise falls silent because model_ is now
    // empty.
    if (!model_) return;
    const auto [picture, leftCap] = backgroundFor(*model_);
    // The caps change with the side: 7 and 14 for own bubbles, 32 and 8 for the others.
    backImageView_->setImage(ui::Image::named(picture).resizable({32, leftCap, 8, isOwnSide(*model_) ? 14.0 : 8.0}));
    backImageView_->setFrame(bounds());
}

double ChatBubbleBaseView::heightForBubbleWithObject(const MessageModel&) { return 30; }

// The bar starts hidden and this call leaves it so; whoever reports progress must also show it
// through progressView().
void ChatBubbleBaseView::progress(double fraction) { progressView_->setProgress(fraction, true); }

ui::Size ChatBubbleBaseView::sizeThatFits(ui::Size) const { return {60, 30}; }

void ChatBubbleBaseView::bubbleViewPressed() { raise(kRouterEventChatCellBubbleTapEventName); }

void ChatBubbleBaseView::raise(const char* event)
{
    if (model_) routerEvent(event, {{kMessageKey, model_}});
}

double ChatBubbleBaseView::maxContentWidth() { return ui::KitTypeSizes::pick(kMaxContentWidth, 360); }
