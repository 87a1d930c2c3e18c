#include "messaging/SideTableViewCell.h"

#include "messaging/SideProfileCard.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

double SideTableViewCell::rowHeight() { return kRowHeight * SideProfileCard::scale(); }

SideTableViewCell::SideTableViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    setBackgroundColor(ui::Color::clear());
    const double k = SideProfileCard::scale();
    headerImage_ = std::make_shared<ui::ImageView>(ui::Rect{16 * k, 12 * k, 24 * k, 24 * k});
    introduceLable_ = std::make_shared<ui::Label>(ui::Rect{52 * k, 12 * k, 120 * k, 24 * k});
    introduceLable_->setFont(ui::Font::system(16 * k));
    introduceLable_->setTextColor(ui::Color::whiteColor());
    subImageButton_ = std::make_shared<ui::Button>(ui::Rect{206 * k, 16 * k, 16 * k, 16 * k});
    subImageButton_->setImage(ui::Image::named("MainBookCellArrow"));
    subImageButton_->setUserInteractionEnabled(false);
    unreadLable_ = std::make_shared<ui::Label>(ui::Rect{196 * k, 12 * k, 28 * k, 24 * k});
    unreadLable_->setTextAlignment(ui::TextAlignment::Center);
    unreadLable_->setTextColor(ui::Color::whiteColor());
    unreadLable_->setBackgroundColor(ui::Color::rgb(244, 67, 54));
    unreadLable_->layer().cornerRadius = 12 * k;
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
    unreadLable_->setFont(ui::Font::system((count < 100 ? 14 : 12) * SideProfileCard::scale()));
}
