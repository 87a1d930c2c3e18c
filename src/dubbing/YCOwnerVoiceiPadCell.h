#pragma once

#include "dubbing/YCVoiceModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"

#include <memory>

// A tile of a dubber's works on tablets (345 × 320): the cover from the work's `urlPath` (tap: play), film
// name and date, comments, praise with its unfolding "+1", and the share button.
class YCOwnerVoiceiPadCell : public ui::CollectionViewCell {
public:
    static constexpr const char* kIdentifier = "YCOwnerVoiceiPadCell";

    YCOwnerVoiceiPadCell();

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
    // The "+1" unfolds to 21 points over 1.5 s with the praised picture; then it folds and the count rises.
    void showPraise();
    void playAction();
    void praiseiPadAction();
    void commentAction();
    void shareAction();

private:
    void raise(const char* name);

    std::shared_ptr<ui::Label> creatTimeLabel_, cnameLabel_, commentLabel_, praiselabel_, addLabel_;
    std::shared_ptr<ui::Button> praiseButton_, commentButton_, shareButton_;
    std::shared_ptr<ui::ImageView> vocieImageView_;
};
