/*
 * Lays out a list row for a marked homework: a wrapping sentence on top, and below it the
 * teacher's name and the time sharing one line. The static methods work out text, margins and
 * height from a record alone, so a row's height can be had without a cell. setContent goes through
 * the same methods, which keeps the drawn row in step with the height given for it.
 */
#include "messaging/TeacherReadTableViewCell.h"

#include "core/HexColor.h"
#include "core/ScreenHelpers.h"
#include "messaging/NoticeRowText.h"
#include "platform/foundation/JsonInput.h"
#include "platform/ui/KitTypeSizes.h"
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
        label->setFont(ui::Font::system(ui::KitTypeSizes::pick(12, 19)));
        label->setTextColor(ui::Color::rgb(120, 120, 120));
    }
    for (const auto& label : {readDescriptionLable_, teacherNameLable_, readTimelable_}) contentView().addSubview(label);
}

std::string TeacherReadTableViewCell::description(const NoticeRecord& record)
{
    return ScreenHelpers::filled("你的'%@'作业已批阅", {NoticeRowText::subject(record)});
}

double TeacherReadTableViewCell::textMargin() { return ui::KitTypeSizes::pick(kTextMargin, 48); }
double TeacherReadTableViewCell::padding() { return ui::KitTypeSizes::pick(kPadding, 56); }

double TeacherReadTableViewCell::heightWithContent(const NoticeRecord& record)
{
    return NoticeRowText::rowHeight(description(record), NoticeRowText::widthLess(textMargin()), padding());
}

void TeacherReadTableViewCell::setContent(const NoticeRecord& record)
{
    const double width = NoticeRowText::widthLess(textMargin()), left = ui::KitTypeSizes::pick(12, 24);
    // The row height includes the padding, so taking it off leaves the label's own height: a 56
    // point phone row gives 56 - 35 = 21.
    heightConstraint_ = heightWithContent(record) - padding();
    NoticeRowText::show(*readDescriptionLable_, description(record));
    readDescriptionLable_->setFrame({left, ui::KitTypeSizes::pick(8, 14), width, heightConstraint_});
    const std::string teacher = record.content.is_object() ? fnd::JsonInput::text(record.content, "teachersname") : "";
    teacherNameLable_->setText(ScreenHelpers::filled("批阅老师:%@", {teacher}));
    readTimelable_->setText(NoticeRowText::time(record));
    // The second line starts below whatever height the text took. On a phone it uses 8 + 6 + 18 =
    // 32 of the 35 points of padding, on a tablet 14 + 10 + 28 = 52 of 56, so larger gaps here
    // need a larger padding.
    const double lineTop = ui::KitTypeSizes::pick(8, 14) + heightConstraint_ + ui::KitTypeSizes::pick(6, 10);
    const double lineHeight = ui::KitTypeSizes::pick(18, 28);
    teacherNameLable_->setFrame({left, lineTop, width / 2, lineHeight});
    readTimelable_->setFrame({left + width / 2, lineTop, width / 2, lineHeight});
}
