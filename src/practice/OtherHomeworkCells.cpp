#include "practice/OtherHomeworkCells.h"

#include "core/ScreenHelpers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "practice/HubViews.h"

namespace {

std::shared_ptr<ui::Label> makeLabel(ui::Rect frame, double fontSize, std::string text = {})
{
    const double k = ScreenHelpers::isTablet() ? 2 : 1;
    auto label = std::make_shared<ui::Label>(ui::Rect{frame.origin.x * k, frame.origin.y * k, frame.size.width * k,
                                                      frame.size.height * k},
                                             std::move(text));
    label->setFont(ui::Font::system(fontSize * k));
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

} // namespace

OtherHomeworkCells::OtherHomeworkCells()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier),
      worktypeLabel_(makeLabel({10, 6, 70, 20}, 13)), title_(makeLabel({85, 6, 225, 20}, 15)),
      contentLabel_(makeLabel({10, 30, 40, 18}, 12, "内容:")), contentString_(makeLabel({50, 30, 190, 18}, 12)),
      endtimeLabel_(makeLabel({10, 52, 60, 18}, 12, "截止日期:")), endtimeString_(makeLabel({70, 52, 170, 18}, 12)),
      submittedLabel_(makeLabel({245, 40, 65, 24}, 13, "已提交")), uploadAnswerButton_(std::make_shared<ui::Button>())
{
    const double k = ScreenHelpers::isTablet() ? 2 : 1;
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    worktypeLabel_->setTextColor(ui::Color::rgb(242, 151, 23));
    submittedLabel_->setHidden(true);
    submittedLabel_->setTextColor(ui::Color::gray());
    uploadAnswerButton_->setFrame({245 * k, 40 * k, 65 * k, 28 * k});
    uploadAnswerButton_->setTitle("答题卡");
    uploadAnswerButton_->setTitleColor(ui::Color::whiteColor());
    uploadAnswerButton_->setBackgroundColor(HubViews::titleBlue());
    uploadAnswerButton_->titleLabel().setFont(ui::Font::boldSystem(13 * k));
    uploadAnswerButton_->setName("uploadAnswerButton");
    for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
             worktypeLabel_, title_, contentLabel_, contentString_, endtimeLabel_, endtimeString_, submittedLabel_,
             uploadAnswerButton_})
        contentView().addSubview(view);
}
