#pragma once

#include "dubbing/YCVoiceModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <nlohmann/json.hpp>

#include <memory>

// A tile of the work page's same-dubber row: the film's picture, its name, the praise and comment counts.
// A tap raises the tile's selection event with the work's id.
class YCSimpleFilmVoiceView : public ui::View {
public:
    explicit YCSimpleFilmVoiceView(ui::Rect frame);

    ui::ImageView& filmImageView() { return *filmImageView_; }
    ui::Label& filmNameLb() { return *filmNameLb_; }
    ui::Label& praiseLabel() { return *praiseLabel_; }
    ui::Label& commentLabel() { return *commentLabel_; }
    const nlohmann::json& voiceID() const { return voiceID_; }

    void setContentWhithModel(const YCVoiceModel& model);
    void selectAction();

private:
    std::shared_ptr<ui::ImageView> filmImageView_;
    std::shared_ptr<ui::Label> filmNameLb_, praiseLabel_, commentLabel_;
    std::shared_ptr<ui::Button> praiseBtn_, commentBtn_;
    nlohmann::json voiceID_;
};
