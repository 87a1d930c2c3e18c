#include "messaging/SystemMessageTableViewCell.h"

#include "core/HexColor.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"

SystemMessageTableViewCell::SystemMessageTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setSeparatorHidden(true);
    contentView().setBackgroundColor(HexColor::colorWithHexString("#e8e8e8"));
    const double width = ui::Device::current().screenSize().width;
    auto band = std::make_shared<ui::View>(ui::Rect{0, 4, width, kRowHeight - 8});
    band->setBackgroundColor(ui::Color::whiteColor());
    band->setUserInteractionEnabled(false);
    titleLable_ = std::make_shared<ui::Label>(ui::Rect{16, 16, 160, 24});
    titleLable_->setFont(ui::Font::system(16));
    titleLable_->setTextColor(ui::Color::rgb(51, 51, 51));
    unReadLable_ = std::make_shared<ui::Label>(ui::Rect{width - 52, 16, 28, 24});
    unReadLable_->setTextAlignment(ui::TextAlignment::Center);
    unReadLable_->setFont(ui::Font::system(14));
    unReadLable_->setTextColor(ui::Color::whiteColor());
    unReadLable_->setBackgroundColor(ui::Color::rgb(244, 67, 54));
    unReadLable_->layer().cornerRadius = 12;
    unReadLable_->setClipsToBounds(true);
    unReadLable_->setName("unReadLable");
    contentView().addSubview(band);
    contentView().addSubview(titleLable_);
    contentView().addSubview(unReadLable_);
    setContent(0);
}

void SystemMessageTableViewCell::setContent(std::int64_t unReadNumber)
{
    unReadLable_->setHidden(unReadNumber == 0);
    unReadLable_->setText(unReadNumber == 0 ? std::string() : std::to_string(unReadNumber));
}
