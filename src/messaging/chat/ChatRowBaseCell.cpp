/*
 * Builds the part shared by chat rows: the round head picture, the voice label and a place for a
 * bubble. setMessageModel keeps the model, loads the picture and asks for a layout, in which
 * layoutSubviews puts the picture on the model's side. The bubble comes from the subclass through
 * setBubbleView, and placing it and the voice label is left to the subclass too.
 */
#include "messaging/chat/ChatRowBaseCell.h"

#include "messaging/AccountDefaults.h"
#include "messaging/chat/ChatRouterEvents.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/TapGestureRecognizer.h"

double ChatRowBaseCell::headSize() { return ui::KitTypeSizes::pick(40, 60); }
double ChatRowBaseCell::headTop() { return ui::KitTypeSizes::pick(8, 12); }
double ChatRowBaseCell::headMargin() { return ui::KitTypeSizes::pick(5, 12); }

ChatRowBaseCell::ChatRowBaseCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    setBackgroundColor(ui::Color::clear());
    contentView().setBackgroundColor(ui::Color::clear());
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    headImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, headTop(), headSize(), headSize()});
    headImageView_->setName("headImageView");
    // The picture has to take touches for the tap recognizer added next to fire.
    headImageView_->setUserInteractionEnabled(true);
    headImageView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { headImagePressed(); }));
    contentView().addSubview(headImageView_);
    audioTimelabel_ = std::make_shared<ui::Label>();
    audioTimelabel_->setName("audioTimelabel");
    audioTimelabel_->setTextColor(ui::Color::gray());
    audioTimelabel_->setTextAlignment(ui::TextAlignment::Center);
    audioTimelabel_->setFont(ui::Font::system(ui::KitTypeSizes::pick(12, 17)));
    contentView().addSubview(audioTimelabel_);
}

std::string ChatRowBaseCell::cellIdentifierForMessageModel(const MessageModel& model)
{
    // Indexed by the model's type, with an unused entry at 0. The range check below keeps the
    // index inside the array, so another type just gets no kind: a friend's type 5 gives
    // "MessageCellReceiverAudio", type 9 "MessageCellReceiver".
    static const char* const kinds[] = {"", "Text", "Image", "Video", "Location", "Audio"};
    std::string identifier = "MessageCell";
    identifier += ChatBubbleBaseView::isOwnSide(model) ? "Sender" : "Receiver";
    if (model.type >= 1 && model.type <= 5) identifier += kinds[model.type];
    if (model.isPK) identifier += "pk";
    return identifier;
}

void ChatRowBaseCell::setMessageModel(std::shared_ptr<MessageModel> model)
{
    messageModel_ = std::move(model);
    // A null model is stored, but the old picture stays in place.
    if (!messageModel_) return;
    // The own side shows the account's current head picture, not the address carried by the
    // message.
    const std::string url =
        isOwnSide() ? AccountDefaults::current().value(AccountDefaults::kMineHeadUrl).toString() : messageModel_->headImageURL;
    ui::ImageCache::shared().setImage(*headImageView_, url, ui::Image::named("sideView_placeholderImage.png"));
    setNeedsLayout();
}

void ChatRowBaseCell::setBubbleView(std::shared_ptr<ChatBubbleBaseView> bubble)
{
    bubbleView_ = std::move(bubble);
    // ChatRowCell passes null for a type it has no bubble for; the row then shows none.
    if (bubbleView_) contentView().addSubview(bubbleView_);
}

void ChatRowBaseCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = bounds().size.width;
    const double side = headSize();
    // In a phone row 320 wide the own picture starts at 320 - 40 - 5 = 275, a friend's at 5.
    headImageView_->setFrame({isOwnSide() ? width - side - headMargin() : headMargin(), headTop(), side, side});
    headImageView_->layer().cornerRadius = side / 2;
    headImageView_->layer().masksToBounds = true;
}

void ChatRowBaseCell::headImagePressed()
{
    if (messageModel_) routerEvent(kRouterEventChatHeadImageTapEventName, {{kMessageKey, messageModel_}});
}
