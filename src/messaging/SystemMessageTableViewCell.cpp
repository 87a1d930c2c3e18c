#include "messaging/SystemMessageTableViewCell.h"

#include "core/HexColor.h"
#include "platform/ui/Device.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/Label.h"

double SystemMessageTableViewCell::rowHeight() { return ui::KitTypeSizes::pick(kRowHeight, 88); }

SystemMessageTableViewCell::SystemMessageTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setSeparatorHidden(true);
    contentView().setBackgroundColor(HexColor::colorWithHexString("#e8e8e8"));
    const double width = ui::Device::current().screenSize().width;
    using ui::KitTypeSizes;
    const double band = KitTypeSizes::pick(4, 6), badge = KitTypeSizes::pick(24, 38), top = (rowHeight() - badge) / 2;
    auto bandView = std::make_shared<ui::View>(ui::Rect{0, band, width, rowHeight() - 2 * band});
    bandView->setBackgroundColor(ui::Color::whiteColor());
    bandView->setUserInteractionEnabled(false);
    titleLable_ = std::make_shared<ui::Label>(ui::Rect{KitTypeSizes::pick(16, 32), top, KitTypeSizes::pick(160, 320), badge});
    titleLable_->setFont(ui::Font::system(KitTypeSizes::pick(16, 24)));
    titleLable_->setTextColor(ui::Color::rgb(51, 51, 51));
    const double badgeWidth = KitTypeSizes::pick(28, 46);
    unReadLable_ = std::make_shared<ui::Label>(ui::Rect{width - badgeWidth - KitTypeSizes::pick(24, 40), top, badgeWidth, badge});
    unReadLable_->setTextAlignment(ui::TextAlignment::Center);
    unReadLable_->setFont(ui::Font::system(KitTypeSizes::pick(14, 21)));
    unReadLable_->setTextColor(ui::Color::whiteColor());
    unReadLable_->setBackgroundColor(ui::Color::rgb(244, 67, 54));
    unReadLable_->layer().cornerRadius = badge / 2;
    unReadLable_->setClipsToBounds(true);
    unReadLable_->setName("unReadLable");
    contentView().addSubview(bandView);
    contentView().addSubview(titleLable_);
    contentView().addSubview(unReadLable_);
    setContent(0);
}

void SystemMessageTableViewCell::setContent(std::int64_t unReadNumber)
{
    unReadLable_->setHidden(unReadNumber == 0);
    unReadLable_->setText(unReadNumber == 0 ? std::string() : std::to_string(unReadNumber));
}
