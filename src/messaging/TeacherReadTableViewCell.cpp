#include "messaging/TeacherReadTableViewCell.h"

#include "core/HexColor.h"
#include "core/ScreenHelpers.h"
#include "messaging/NoticeRowText.h"
#include "platform/foundation/JsonInput.h"
#include "platform/ui/Label.h"

TeacherReadTableViewCell::TeacherReadTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setSeparatorHidden(true);
    contentView().setBackgroundColor(HexColor::colorWithHexString("#e8e8e8"));
    readDescriptionLable_ = std::make_shared<ui::Label>();
    readDescriptionLable_->setTextColor(ui::Color::rgb(51, 51, 51));
    teacherNameLable_ = std::make_shared<ui::Label>();
    readTimelable_ = std::make_shared<ui::Label>();
    readTimelable_->setTextAlignment(ui::TextAlignment::Right);
    for (const auto& label : {teacherNameLable_, readTimelable_}) {
        label->setFont(ui::Font::system(12));
        label->setTextColor(ui::Color::rgb(120, 120, 120));
    }
    for (const auto& label : {readDescriptionLable_, teacherNameLable_, readTimelable_}) contentView().addSubview(label);
}

std::string TeacherReadTableViewCell::description(const NoticeRecord& record)
{
    return ScreenHelpers::filled("你的'%@'作业已批阅", {NoticeRowText::subject(record)});
}

double TeacherReadTableViewCell::heightWithContent(const NoticeRecord& record)
{
    return NoticeRowText::rowHeight(description(record), NoticeRowText::widthLess(kTextMargin), kPadding);
}

void TeacherReadTableViewCell::setContent(const NoticeRecord& record)
{
    const double width = NoticeRowText::widthLess(kTextMargin);
    heightConstraint_ = heightWithContent(record) - kPadding;
    NoticeRowText::show(*readDescriptionLable_, description(record));
    readDescriptionLable_->setFrame({12, 8, width, heightConstraint_});
    const std::string teacher = record.content.is_object() ? fnd::JsonInput::text(record.content, "teachersname") : "";
    teacherNameLable_->setText(ScreenHelpers::filled("批阅老师:%@", {teacher}));
    readTimelable_->setText(NoticeRowText::time(record));
    const double lineTop = 8 + heightConstraint_ + 6;
    teacherNameLable_->setFrame({12, lineTop, width / 2, 18});
    readTimelable_->setFrame({12 + width / 2, lineTop, width / 2, 18});
}
