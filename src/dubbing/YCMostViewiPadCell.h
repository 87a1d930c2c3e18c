#pragma once

#include "dubbing/YCPraiseView.h"
#include "dubbing/YCVoiceModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"

#include <memory>

// A work's card on tablets (345 × 320), as the list of a film's other dubbings shows it: cover (tap: play),
// film, time, dubber, class, comments, praise and share.
class YCMostViewiPadCell : public ui::CollectionViewCell {
public:
    static constexpr const char* kIdentifier = "YCMostViewCell";

    YCMostViewiPadCell();

    ui::ImageView& moveImageView() { return *moveImageView_; }
    ui::Label& filmNameLabel() { return *filmNameLabel_; }
    ui::Label& stuNameLabel() { return *stuNameLabel_; }
    ui::Button& shareButton() { return *shareButton_; }
    YCPraiseView& praiseiPadView() { return *praiseiPadView_; }

    ui::IndexPath indexPath;

    void setContentWithModel(const YCVoiceModel& model);
    void playAction();
    void commentAction();
    void shareAction();

private:
    void raise(const char* name);

    std::shared_ptr<ui::ImageView> moveImageView_;
    std::shared_ptr<ui::Label> filmNameLabel_, timeLabel_, stuNameLabel_, gradeAndClassLabel_, commentNumberLabel_;
    std::shared_ptr<ui::Button> commentButton_, shareButton_;
    std::shared_ptr<YCPraiseView> praiseiPadView_;
};
