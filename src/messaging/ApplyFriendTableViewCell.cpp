/*
 * Shows one received friend request and passes taps on its buttons to the delegate with the row's
 * path. setContent() turns the request's state into one of two looks, buttons or a state text.
 * Both setters set the visibility of all three controls, so a reused cell keeps nothing from its
 * previous row.
 */
#include "messaging/ApplyFriendTableViewCell.h"

#include "core/HeadPicture.h"
#include "messaging/FriendRequestState.h"

double ApplyFriendTableViewCell::heightOnDevice() { return tabletSized(kRowHeight, 100); }

ApplyFriendTableViewCell::ApplyFriendTableViewCell() : PersonTableViewCell(kIdentifier, heightOnDevice())
{
    // The offset leaves room for the refuse button and a gap of 8; it stays the same when that
    // button is hidden.
    add_ = rowButton("接受", "addButton", rowEndMargin() + rowButtonWidth() + 8);
    refuse_ = rowButton("拒绝", "refuseButton", rowEndMargin());
    refuse_->setBackgroundColor(ui::Color::rgb(158, 158, 158));
    statue_ = rowStateLabel("statueLabel");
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
    // Accepting stays possible so that an unfinished confirmation can be repeated, but it can no
    // longer be refused.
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
