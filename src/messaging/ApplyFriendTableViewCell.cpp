#include "messaging/ApplyFriendTableViewCell.h"

#include "core/HeadPicture.h"
#include "messaging/FriendRequestState.h"

ApplyFriendTableViewCell::ApplyFriendTableViewCell() : PersonTableViewCell(kIdentifier, kRowHeight)
{
    add_ = rowButton("接受", "addButton", rowEndMargin() + rowButtonWidth() + 8);
    refuse_ = rowButton("拒绝", "refuseButton", rowEndMargin());
    refuse_->setBackgroundColor(ui::Color::rgb(158, 158, 158));
    statue_ = std::make_shared<ui::Label>(ui::Rect{rowWidth() - 112, (kRowHeight - 24) / 2, 100, 24});
    statue_->setName("statueLabel");
    statue_->setTextAlignment(ui::TextAlignment::Right);
    statue_->setFont(ui::Font::system(14));
    statue_->setTextColor(ui::Color::rgb(117, 117, 117));
    contentView().addSubview(statue_);
    add_->addTarget(
        [this](ui::Control&) {
            if (auto delegate = delegate_.lock()) delegate->applyCellAddFriendAtIndexPath(indexPath);
        },
        ui::TouchUpInside);
    refuse_->addTarget(
        [this](ui::Control&) {
            if (auto delegate = delegate_.lock()) delegate->applyCellRefuseFriendAtIndexPath(indexPath);
        },
        ui::TouchUpInside);
}

void ApplyFriendTableViewCell::setContent(const NoticeRecord& entry)
{
    switch (FriendRequestState::of(entry)) {
    case FriendRequestState::Untreated: setButtonShow(); break;
    case FriendRequestState::AcceptedUnconfirmed: setButtonShow(false); break;
    case FriendRequestState::Accepted: setStatueLableText(true); break;
    case FriendRequestState::Refused: setStatueLableText(false); break;
    }
    userNameLable().setText(FriendRequestState::reason(entry));
    HeadPicture::show(headImageView(), HeadPicture::urlOf(entry.id));
}

void ApplyFriendTableViewCell::setStatueLableText(bool accepted)
{
    add_->setHidden(true);
    refuse_->setHidden(true);
    statue_->setHidden(false);
    statue_->setText(accepted ? "已是好友" : "已拒绝");
}

void ApplyFriendTableViewCell::setButtonShow(bool refusable)
{
    add_->setHidden(false);
    refuse_->setHidden(!refusable);
    statue_->setHidden(true);
}
