#pragma once

#include "dubbing/YCVoiceModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"

#include <memory>

// What a row of a dubber's works is made of and how a work fills it, written once for the phone's rows and the
// tablet's tiles (each a cell that is also this row): the film's name and date, the cover, the comment and
// praise counts ("0" without praises) with the praise's "+1", and the comment, praise and share buttons. Each
// kind places the parts, chooses its cover and shows a praise its own way.
class YCOwnerVoiceRow {
public:
    ui::Label& creatTimeLabel() { return *creatTimeLabel_; }
    ui::Label& cnameLabel() { return *cnameLabel_; }
    ui::Label& commentLabel() { return *commentLabel_; }
    ui::Label& praiselabel() { return *praiselabel_; }
    ui::Label& addLabel() { return *addLabel_; }
    ui::Button& praiseButton() { return *praiseButton_; }
    ui::Button& shareButton() { return *shareButton_; }
    ui::ImageView& vocieImageView() { return *vocieImageView_; }

    ui::IndexPath indexPath;

protected:
    YCOwnerVoiceRow() = default;
    ~YCOwnerVoiceRow() = default;

    // The labels from the work; the cover is the kind's own.
    void fillLabels(const YCVoiceModel& model);
    // A picture button named `name` (found so by tests), added to `parent`; the picture is drawn at `drawn`, or
    // at its own size when none is given.
    static std::shared_ptr<ui::Button> button(ui::View& parent, ui::Rect frame, const char* name, const char* picture,
                                              ui::Size drawn = {});

    std::shared_ptr<ui::Label> creatTimeLabel_, cnameLabel_, commentLabel_, praiselabel_, addLabel_;
    std::shared_ptr<ui::Button> praiseButton_, commentButton_, shareButton_;
    std::shared_ptr<ui::ImageView> vocieImageView_;
};
