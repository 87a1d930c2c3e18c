#include "dubbing/YCOwnerVoiceRow.h"

void YCOwnerVoiceRow::fill(const Labels& labels, const YCVoiceModel& model)
{
    labels.comments->setText(YCVoiceModel::numberText(model.messageNum));
    labels.time->setText(model.createTime);
    const std::string praise = YCVoiceModel::numberText(model.praiseNum);
    labels.praise->setText(praise.empty() ? "0" : praise);
    labels.film->setText(model.cname);
}

std::shared_ptr<ui::Button> YCOwnerVoiceRow::button(ui::View& parent, ui::Rect frame, const char* name,
                                                    const char* picture)
{
    auto made = std::make_shared<ui::Button>(frame);
    made->setName(name);
    made->setImage(ui::Image::named(picture));
    parent.addSubview(made);
    return made;
}
