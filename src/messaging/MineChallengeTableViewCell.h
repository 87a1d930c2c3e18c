#pragma once

#include "messaging/NoticeRecord.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
class View;
} // namespace ui

// What a challenge row asks its list to do.
class MineChallengeTableViewCellDelegate {
public:
    virtual ~MineChallengeTableViewCellDelegate() = default;
    virtual void checkResultChallengeAtIndexpath(ui::IndexPath path) = 0;
    virtual void checkInChallengeAtIndexPath(ui::IndexPath path) = 0;
    virtual void refuseChallengeAtIndexPath(ui::IndexPath path) = 0;
};

// A challenge row: the challenger's head picture, who challenged whom, the word list, and by the
// challenge's result the refuse and check-in buttons with a red dot (waiting, -2), the same without the dot
// (accepted here, 5), the refused label (-3, 3) or the check-result button (anything else).
class MineChallengeTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MineChallengeTableViewCell";
    static constexpr double kRowHeight = 56;
    // The list's sizes grow by this on the current device (half again on a tablet, in its type).
    static double scale();
    static double rowHeight() { return kRowHeight * scale(); }

    MineChallengeTableViewCell();

    void setDelegate(std::weak_ptr<MineChallengeTableViewCellDelegate> delegate) { delegate_ = std::move(delegate); }
    void setIndexPath(ui::IndexPath path) { indexPath_ = path; }
    void setContent(const NoticeRecord& challenge);

    ui::ImageView& headImageView() { return *headImageView_; }
    ui::Label& userNameLable() { return *userNameLable_; }
    ui::Label& challengeDiscriptionLable() { return *challengeDiscriptionLable_; }
    ui::Label& refuseLabel() { return *refuseLabel_; }
    ui::Button& checkResultButton() { return *checkResultButton_; }
    ui::Button& checkInButton() { return *checkInButton_; }
    ui::Button& refuseButton() { return *refuseButton_; }
    ui::View& redIcon() { return *redIcon_; }

private:
    std::shared_ptr<ui::Button> makeButton(const std::string& title, ui::Color colour, void (MineChallengeTableViewCellDelegate::*action)(ui::IndexPath));

    std::weak_ptr<MineChallengeTableViewCellDelegate> delegate_;
    std::optional<ui::IndexPath> indexPath_;
    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::Label> userNameLable_, challengeDiscriptionLable_, refuseLabel_;
    std::shared_ptr<ui::Button> checkResultButton_, checkInButton_, refuseButton_;
    std::shared_ptr<ui::View> redIcon_;
};
