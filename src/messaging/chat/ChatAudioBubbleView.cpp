/*
 * Draws a voice message as a bubble whose width stands for its length. setModel picks the mark's
 * picture and decides on the unplayed dot, sizeThatFits turns the model's seconds into a width,
 * and layoutSubviews places both views from the width the bubble was really given. The side comes
 * from isOwnSide each time, so picture, dot and position agree.
 */
#include "messaging/chat/ChatAudioBubbleView.h"

#include "messaging/chat/ChatRouterEvents.h"
#include "platform/ui/KitTypeSizes.h"

#include <algorithm>

namespace {
double markSide() { return ui::KitTypeSizes::pick(20, 28); }
} // namespace

double ChatAudioBubbleView::height() { return ui::KitTypeSizes::pick(40, 56); }

ChatAudioBubbleView::ChatAudioBubbleView()
{
    mark_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 20, 20});
    mark_->setName("audioMark");
    addSubview(mark_);
    unplayedDot_ = std::make_shared<ui::View>(ui::Rect{0, 0, 8, 8});
    unplayedDot_->setName("unplayedDot");
    unplayedDot_->setBackgroundColor(ui::Color::red());
    unplayedDot_->layer().cornerRadius = 4;
    addSubview(unplayedDot_);
}

std::string ChatAudioBubbleView::markPicture(const MessageModel& model)
{
    const bool own = isOwnSide(model);
    if (model.isPlaying) return own ? "chat_sender_audio_playing.png" : "chat_receiver_audio_playing.png";
    return own ? "chat_sender_audio.png" : "chat_receiver_audio.png";
}

double ChatAudioBubbleView::widthForSeconds(std::int64_t seconds)
{
    const double perSecond = ui::KitTypeSizes::pick(6, 9);
    // On a phone 10 seconds give 60 + 6 * 10 = 120 points, and from 20 seconds on the width stays
    // at the 180 cap. A negative length counts as 0.
    return std::min(maxContentWidth(),
                    ui::KitTypeSizes::pick(60, 90) + perSecond * static_cast<double>(std::max<std::int64_t>(seconds, 0)));
}

void ChatAudioBubbleView::setModel(std::shared_ptr<MessageModel> model)
{
    ChatBubbleBaseView::setModel(model);
    if (!model) return;
    const double side = ui::KitTypeSizes::pick(0, markSide());  // the picture's own size on a phone
    mark_->setImage(ui::Image::named(markPicture(*model), {side, side}));
    unplayedDot_->setHidden(isOwnSide(*model) || model->isPlayed);
    setNeedsLayout();
}

ui::Size ChatAudioBubbleView::sizeThatFits(ui::Size) const
{
    return {widthForSeconds(model() ? model()->time : 0), height()};
}

void ChatAudioBubbleView::layoutSubviews()
{
    const bool own = model() && isOwnSide(*model());
    const double width = bounds().size.width;
    const double side = markSide(), inset = ui::KitTypeSizes::pick(18, 24);
    // In a 120 point wide phone bubble the mark starts at 120 - 18 - 20 + 2 = 84 on the own side
    // and at 18 on the other.
    mark_->setFrame({own ? width - inset - side + 2 : inset, (bounds().size.height - side) / 2, side, side});
    // The dot lies outside the bubble with a 4 point gap, so clipping this view to its bounds
    // would hide it.
    unplayedDot_->setFrame({own ? -12.0 : width + 4, 4, 8, 8});
}

void ChatAudioBubbleView::bubbleViewPressed() { raise(kRouterEventAudioBubbleTapEventName); }
