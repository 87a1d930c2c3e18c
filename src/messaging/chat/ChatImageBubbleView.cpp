/*
 * Shows a picture message in a bubble and works out the bubble's size from the picture's.
 * setModel() picks the image source and the progress bar's visibility, then asks for a layout. Row
 * height, bubble size and the picture's frame share fittedSize() and the same insets, so a change
 * to one of them must be made in the others too.
 */
#include "messaging/chat/ChatImageBubbleView.h"

#include "messaging/chat/ChatRouterEvents.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/KitTypeSizes.h"

#include <algorithm>

ChatImageBubbleView::ChatImageBubbleView()
{
    picture_ = std::make_shared<ui::ImageView>();
    picture_->setName("bubblePicture");
    picture_->setContentMode(ui::ContentMode::AspectFill);
    picture_->layer().cornerRadius = 6;
    picture_->layer().masksToBounds = true;
    addSubview(picture_);
}

double ChatImageBubbleView::maxSide() { return ui::KitTypeSizes::pick(120, 220); }

// Shrinks but never enlarges, and keeps each side at 40 or more. On a phone, 240 by 60 gives a
// scale of 120 / 240 = 0.5, so 120 by 30, raised to 120 by 40; AspectFill then crops the picture
// to that shape.
ui::Size ChatImageBubbleView::fittedSize(svc::ImSize size)
{
    if (size.width <= 0 || size.height <= 0) return {maxSide(), maxSide()};
    const double scale = std::min(1.0, maxSide() / std::max(size.width, size.height));
    return {std::max(40.0, size.width * scale), std::max(40.0, size.height * scale)};
}

void ChatImageBubbleView::setModel(std::shared_ptr<MessageModel> model)
{
    ChatBubbleBaseView::setModel(model);
    // With no model the earlier picture and progress state stay as they were.
    if (!model) return;
    if (model->image)
        picture_->setImage(model->image);
    else if (model->thumbnailImage)
        picture_->setImage(model->thumbnailImage);
    else if (!model->imageRemoteURL.empty())
        ui::ImageCache::shared().setImage(*picture_, model->imageRemoteURL, ui::Image::named("chat_picture_placeholder.png"));
    else
        picture_->setImage(ui::Image::named("chat_picture_placeholder.png"));
    progressView().setHidden(!(model->isSender && model->status == 1));
    setNeedsLayout();
}

double ChatImageBubbleView::heightForBubbleWithObject(const MessageModel& model)
{
    return fittedSize(model.thumbnailSize.width > 0 ? model.thumbnailSize : model.size).height + 2 * kInset;
}

ui::Size ChatImageBubbleView::sizeThatFits(ui::Size) const
{
    if (!model()) return {maxSide(), maxSide()};
    const ui::Size size = fittedSize(model()->thumbnailSize.width > 0 ? model()->thumbnailSize : model()->size);
    return {size.width + 2 * kInset + 6, size.height + 2 * kInset};
}

void ChatImageBubbleView::layoutSubviews()
{
    const bool own = model() && isOwnSide(*model());
    const ui::Size size = bounds().size;
    // The 6 points that sizeThatFits() adds to the width are left free here, on the right for the
    // own side and on the left for the other.
    const ui::Rect picture{kInset + (own ? 0 : 6), kInset, size.width - 2 * kInset - 6, size.height - 2 * kInset};
    picture_->setFrame(picture);
    progressView().setFrame({picture.origin.x + 6, picture.origin.y + picture.size.height - 10, picture.size.width - 12, 4});
}

void ChatImageBubbleView::bubbleViewPressed() { raise(kRouterEventImageBubbleTapEventName); }
