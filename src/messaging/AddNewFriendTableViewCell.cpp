/*
 * Fills a person row and shows either its add button or its state text, never both. A tap on the
 * button goes to the delegate with the row's path, if the delegate still exists.
 */
#include "messaging/AddNewFriendTableViewCell.h"

#include "core/HeadPicture.h"
#include "core/ReplyValue.h"

#include <nlohmann/json.hpp>

double AddNewFriendTableViewCell::heightOnDevice() { return tabletSized(kRowHeight, 96); }

AddNewFriendTableViewCell::AddNewFriendTableViewCell() : PersonTableViewCell(kIdentifier, heightOnDevice())
{
    add_ = rowButton("添加", "addNewFriendButton", rowEndMargin());
    added_ = rowStateLabel("addedLable");
    add_->addTarget(
        [this](ui::Control&) {
            // The path is read at the tap, so a reused cell reports the row it shows now.
            if (auto delegate = delegate_.lock()) delegate->addNewFriendAtIndexPath(indexPath);
        },
        ui::TouchUpInside);
}

void AddNewFriendTableViewCell::setcontent(const nlohmann::json& record)
{
    if (!record.is_object()) return;
    HeadPicture::show(headImageView(), ReplyValue::text(record, "headUrl"), HeadPicture::kPageAge);
    userNameLable().setText(ReplyValue::text(record, "alias"));
    const bool isFriend = ReplyValue::integer(record, "friend") != 0;
    const bool isSent = record.value("isSend", false) == true;
    add_->setHidden(isFriend || isSent);
    added_->setHidden(!isFriend && !isSent);
    // Friendship wins: with "friend" 1 and "isSend" true the text is "添加成功".
    added_->setText(isFriend ? "添加成功" : "等待验证");
}
