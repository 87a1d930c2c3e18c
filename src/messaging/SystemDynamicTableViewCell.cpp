#include "messaging/SystemDynamicTableViewCell.h"

#include "core/HexColor.h"
#include "messaging/NoticeRowText.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/Label.h"

SystemDynamicTableViewCell::SystemDynamicTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setSeparatorHidden(true);
    contentView().setBackgroundColor(HexColor::colorWithHexString("#e8e8e8"));
    dynamicDescriptionLable_ = std::make_shared<ui::Label>();
    dynamicDescriptionLable_->setTextColor(ui::Color::rgb(51, 51, 51));
    dynamicTimeLable_ = std::make_shared<ui::Label>();
    dynamicTimeLable_->setFont(ui::Font::system(ui::KitTypeSizes::pick(10, 17)));
    dynamicTimeLable_->setTextColor(ui::Color::rgb(140, 140, 140));
    dynamicTimeLable_->setNumberOfLines(2);
    dynamicTimeLable_->setTextAlignment(ui::TextAlignment::Right);
    contentView().addSubview(dynamicDescriptionLable_);
    contentView().addSubview(dynamicTimeLable_);
}

double SystemDynamicTableViewCell::textMargin() { return ui::KitTypeSizes::pick(kTextMargin, 140); }
double SystemDynamicTableViewCell::padding() { return ui::KitTypeSizes::pick(kPadding, 28); }

double SystemDynamicTableViewCell::heightWithContent(const NoticeRecord& record)
{
    return NoticeRowText::rowHeight(NoticeRowText::subject(record), NoticeRowText::widthLess(textMargin()), padding());
}

void SystemDynamicTableViewCell::setContent(const NoticeRecord& record)
{
    const double width = NoticeRowText::widthLess(textMargin()), left = ui::KitTypeSizes::pick(12, 24);
    heightConstraint_ = heightWithContent(record) - padding();
    NoticeRowText::show(*dynamicDescriptionLable_, NoticeRowText::subject(record));
    dynamicDescriptionLable_->setFrame({left, padding() / 2, width, heightConstraint_});
    const std::string time = NoticeRowText::time(record);
    const auto blank = time.find(' ');
    dynamicTimeLable_->setText(blank == std::string::npos ? time : time.substr(0, blank) + "\n" + time.substr(blank + 1));
    dynamicTimeLable_->setFrame({width + left + 2, padding() / 2, textMargin() - 2 * left + 4, ui::KitTypeSizes::pick(28, 46)});
}
