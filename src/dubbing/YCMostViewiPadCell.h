#pragma once

#include "dubbing/YCPraiseView.h"
#include "dubbing/YCVoiceModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>

// A card of the tablet lists (345 × 320): cover (tap: play), medal, film, dubber, class, time, comments,
// praise and share, raising the tablet's event names.
class YCMostViewiPadCell : public ui::CollectionViewCell {
public:
    static constexpr const char* kIdentifier = "YCMostViewCell";
    static constexpr double kWidth = 345, kHeight = 320;

    YCMostViewiPadCell();

    ui::ImageView& moveImageView() { return *moveImageView_; }
    ui::ImageView& hotImageView() { return *hotImageView_; }
    ui::Label& filmNameLabel() { return *filmNameLabel_; }
    ui::Label& stuNameLabel() { return *stuNameLabel_; }
    ui::Label& gradeAndClassLabel() { return *gradeAndClassLabel_; }
    ui::Label& timeLabel() { return *timeLabel_; }
    ui::Label& commentNumberLabel() { return *commentNumberLabel_; }
    ui::Button& commentButton() { return *commentButton_; }
    ui::Button& shareButton() { return *shareButton_; }
    YCPraiseView& praiseiPadView() { return *praiseiPadView_; }

    ui::IndexPath indexPath;
    // 1 on the newest list, 0 on the top-ten lists.
    int cellTypeiPad = 0;

    // Fills the card; the praise button shows "yc_filemVoice_unpraised" again whatever work it showed before.
    void setContentWithModel(const YCVoiceModel& model);

private:
    void raise(const char* name);

    std::shared_ptr<ui::ImageView> moveImageView_, hotImageView_;
    std::shared_ptr<ui::Label> filmNameLabel_, stuNameLabel_, gradeAndClassLabel_, timeLabel_, commentNumberLabel_;
    std::shared_ptr<ui::Button> commentButton_, shareButton_;
    std::shared_ptr<YCPraiseView> praiseiPadView_;
};
