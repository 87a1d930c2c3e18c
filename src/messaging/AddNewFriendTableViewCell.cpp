#include "messaging/AddNewFriendTableViewCell.h"

#include "core/HeadPicture.h"
#include "core/ReplyValue.h"

#include <nlohmann/json.hpp>

AddNewFriendTableViewCell::AddNewFriendTableViewCell() : PersonTableViewCell(kIdentifier, kRowHeight)
{
    add_ = rowButton("添加", "addNewFriendButton", rowEndMargin());
    added_ = std::make_shared<ui::Label>(ui::Rect{rowWidth() - 112, (kRowHeight - 24) / 2, 100, 24});
    added_->setName("addedLable");
    added_->setTextAlignment(ui::TextAlignment::Right);
    added_->setFont(ui::Font::system(14));
    added_->setTextColor(ui::Color::rgb(117, 117, 117));
    contentView().addSubview(added_);
    add_->addTarget(
        [this](ui::Control&) {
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
    added_->setText(isFriend ? "添加成功" : "等待验证");
}
