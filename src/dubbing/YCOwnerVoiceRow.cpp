/*
 * Writes a work's texts into labels that the derived cell must have created beforehand, and makes
 * the picture buttons for such rows.
 */
#include "dubbing/YCOwnerVoiceRow.h"

void YCOwnerVoiceRow::fillLabels(const YCVoiceModel& model)
{
    commentLabel_->setText(YCVoiceModel::numberText(model.messageNum));
    creatTimeLabel_->setText(model.createTime);
    // An empty number text becomes "0" for praises only; the comment count stays blank.
    const std::string praise = YCVoiceModel::numberText(model.praiseNum);
    praiselabel_->setText(praise.empty() ? "0" : praise);
    cnameLabel_->setText(model.cname);
}

std::shared_ptr<ui::Button> YCOwnerVoiceRow::button(ui::View& parent, ui::Rect frame, const char* name,
                                                    const char* picture, ui::Size drawn)
{
    auto made = std::make_shared<ui::Button>(frame);
    made->setName(name);
    made->setImage(ui::Image::named(picture, drawn));
    parent.addSubview(made);
    return made;
}
