#pragma once

#include "dubbing/YCPraiseView.h"
#include "dubbing/YCVoiceModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

// A row of the phone lists: cover (tap: play), film, dubber, class, time, comments, praise, share, and the
// place medal on the top-ten lists.
class YCVoiceTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "YCVoiceTableViewCell";
    static constexpr double kHeight = 345;

    YCVoiceTableViewCell();

    ui::Label& cnameLabel() { return *cnameLabel_; }
    ui::ImageView& vocieImageView() { return *vocieImageView_; }
    ui::ImageView& typeImageView() { return *typeImageView_; }
    ui::Button& shareButton() { return *shareButton_; }
    ui::Button& commentButton() { return *commentButton_; }
    ui::Label& realNameLabel() { return *realNameLabel_; }
    ui::Label& classNameLabel() { return *classNameLabel_; }
    ui::Label& creatTimeLabel() { return *creatTimeLabel_; }
    ui::Label& commentLabel() { return *commentLabel_; }
    YCPraiseView& praiseView() { return *praiseView_; }

    ui::IndexPath indexPath;
    // 1 on the newest list, 0 on the top-ten lists.
    int cellType = 0;

    void setContentWithModel(const YCVoiceModel& model);
    void playAction();
    void commentAction();
    void shareAction();

private:
    void raise(const char* name);

    std::shared_ptr<ui::Label> cnameLabel_, realNameLabel_, classNameLabel_, creatTimeLabel_, commentLabel_;
    std::shared_ptr<ui::ImageView> vocieImageView_, typeImageView_;
    std::shared_ptr<ui::Button> shareButton_, commentButton_;
    std::shared_ptr<YCPraiseView> praiseView_;
};
