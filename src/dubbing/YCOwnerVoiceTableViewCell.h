#pragma once

#include "dubbing/YCVoiceModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

// A row of a dubber's works on phones: the film's cover (tap: play), name and date, the comment count, the
// praise button and count with its "+1", and the share button.
class YCOwnerVoiceTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "YCOwnerVoiceTableViewCell";
    static constexpr double kHeight = 280;

    YCOwnerVoiceTableViewCell();

    ui::Label& creatTimeLabel() { return *creatTimeLabel_; }
    ui::Label& cnameLabel() { return *cnameLabel_; }
    ui::Label& commentLabel() { return *commentLabel_; }
    ui::Label& praiselabel() { return *praiselabel_; }
    ui::Label& addLabel() { return *addLabel_; }
    ui::Button& praiseButton() { return *praiseButton_; }
    ui::Button& shareButton() { return *shareButton_; }
    ui::ImageView& vocieImageView() { return *vocieImageView_; }

    ui::IndexPath indexPath;

    void setContentWithModel(const YCVoiceModel& model);
    // The "+1" drops from (191, 205) to (191, 230) in a second; the praised picture and one more praise.
    void showPraise();
    void playAction();
    void praiseAction();
    void commentAction();
    void shareAction();

private:
    void raise(const char* name);

    std::shared_ptr<ui::Label> creatTimeLabel_, cnameLabel_, commentLabel_, praiselabel_, addLabel_;
    std::shared_ptr<ui::Button> praiseButton_, commentButton_, shareButton_;
    std::shared_ptr<ui::ImageView> vocieImageView_;
};
