#include "messaging/SideTableViewCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

SideTableViewCell::SideTableViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    setBackgroundColor(ui::Color::clear());
    headerImage_ = std::make_shared<ui::ImageView>(ui::Rect{16, 12, 24, 24});
    introduceLable_ = std::make_shared<ui::Label>(ui::Rect{52, 12, 120, 24});
    introduceLable_->setFont(ui::Font::system(16));
    introduceLable_->setTextColor(ui::Color::whiteColor());
    subImageButton_ = std::make_shared<ui::Button>(ui::Rect{206, 16, 16, 16});
    subImageButton_->setImage(ui::Image::named("MainBookCellArrow"));
    subImageButton_->setUserInteractionEnabled(false);
    unreadLable_ = std::make_shared<ui::Label>(ui::Rect{196, 12, 28, 24});
    unreadLable_->setTextAlignment(ui::TextAlignment::Center);
    unreadLable_->setTextColor(ui::Color::whiteColor());
    unreadLable_->setBackgroundColor(ui::Color::rgb(244, 67, 54));
    unreadLable_->layer().cornerRadius = 12;
    unreadLable_->setClipsToBounds(true);
    unreadLable_->setName("unreadLable");
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{headerImage_, introduceLable_, subImageButton_, unreadLable_})
        contentView().addSubview(view);
    setContent(0);
}

void SideTableViewCell::setContent(std::int64_t count)
{
    const bool shown = count > 0;
    unreadLable_->setHidden(!shown);
    subImageButton_->setHidden(shown);
    if (!shown) {
        unreadLable_->setText({});
        return;
    }
    unreadLable_->setText(count < 100 ? std::to_string(count) : "99+");
    unreadLable_->setFont(ui::Font::system(count < 100 ? 14 : 12));
}
