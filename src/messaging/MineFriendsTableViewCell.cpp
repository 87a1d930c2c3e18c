/*
 * Lays out a friend row as a wide button under the picture and name, with the chat and delete
 * buttons sharing one place at the row's end. The cell decides nothing itself: taps and swipes go
 * to the delegate with indexPath, and the list answers a swipe by calling showDeleteButton.
 */
#include "messaging/MineFriendsTableViewCell.h"

#include "core/HeadPicture.h"
#include "core/ReplyValue.h"
#include "platform/ui/SwipeGestureRecognizer.h"

#include <nlohmann/json.hpp>

double MineFriendsTableViewCell::heightOnDevice() { return tabletSized(kRowHeight, 96); }

MineFriendsTableViewCell::MineFriendsTableViewCell() : PersonTableViewCell(kIdentifier, heightOnDevice())
{
    // Under the picture and the name, which take no touches: a tap on either opens the friend's page.
    page_ = std::make_shared<ui::Button>(ui::Rect{0, 0, rowWidth() - tabletSized(90, 140), heightOnDevice()});
    page_->setName("goToFriendPage");
    // At index 0 it lies beneath the other views, so the delete button gets its own touches.
    contentView().insertSubview(page_, 0);
    chat_ = rowButton("聊天", "beginChatButton", rowEndMargin());
    // A tap on it selects the row, which opens the chat.
    chat_->setUserInteractionEnabled(false);
    delete_ = rowButton("删除", "deleteButton", rowEndMargin());
    delete_->setBackgroundColor(ui::Color::rgb(229, 57, 53));
    delete_->setHidden(true);
    page_->addTarget(
        [this](ui::Control&) {
            // The path is read at the moment of the tap, so a reused cell reports the row it shows
            // now.
            if (auto delegate = delegate_.lock()) delegate->goToFriendHomePageAtIndexPath(indexPath);
        },
        ui::TouchUpInside);
    delete_->addTarget(
        [this](ui::Control&) {
            if (auto delegate = delegate_.lock()) delegate->deleteCellAtIndexPath(indexPath);
        },
        ui::TouchUpInside);
    using Direction = ui::SwipeGestureRecognizer::Direction;
    for (Direction direction : {Direction::Left, Direction::Right})
        contentView().addGestureRecognizer(std::make_shared<ui::SwipeGestureRecognizer>(
            direction, [this, direction](ui::GestureRecognizer&) {
                // Left asks for the delete button and right for the chat button.
                if (auto delegate = delegate_.lock()) delegate->handleSwipeAtIndexPath(indexPath, direction == Direction::Left);
            }));
}

void MineFriendsTableViewCell::setContent(const nlohmann::json& record)
{
    HeadPicture::show(headImageView(), ReplyValue::text(record, "headUrl"), HeadPicture::kListAge);
    userNameLable().setText(ReplyValue::text(record, "realname"));
}

void MineFriendsTableViewCell::showDeleteButton(bool shown)
{
    delete_->setHidden(!shown);
    chat_->setHidden(shown);
}
