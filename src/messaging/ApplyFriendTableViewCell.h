#pragma once

#include "messaging/ApplyFriendTableViewCellDelegate.h"
#include "messaging/NoticeRecord.h"
#include "messaging/PersonTableViewCell.h"

#include <memory>

// A received friend request: the applicant's picture and text, then either "接受" and "拒绝" (untreated, or
// "接受" alone for an acceptance the school has not confirmed yet) or the state "已是好友" / "已拒绝".
class ApplyFriendTableViewCell : public PersonTableViewCell {
public:
    static constexpr const char* kIdentifier = "ApplyFriendTableViewCell";
    static constexpr double kRowHeight = 60;
    // The row's height on this device (kRowHeight on a phone).
    static double heightOnDevice();

    ApplyFriendTableViewCell();

    void setDelegate(std::weak_ptr<ApplyFriendTableViewCellDelegate> delegate) { delegate_ = std::move(delegate); }
    void setContent(const NoticeRecord& entry);
    void setStatueLableText(bool accepted);
    void setButtonShow(bool refusable = true);

    ui::Label& statueLabel() { return *statue_; }
    ui::Button& addButton() { return *add_; }
    ui::Button& refuseButton() { return *refuse_; }

private:
    std::weak_ptr<ApplyFriendTableViewCellDelegate> delegate_;
    std::shared_ptr<ui::Label> statue_;
    std::shared_ptr<ui::Button> add_, refuse_;
};
