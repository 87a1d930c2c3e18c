#include "messaging/PersonTableViewCell.h"

#include "core/HexColor.h"
#include "platform/ui/Device.h"

namespace {

constexpr double kHead = 40;
constexpr double kButtonWidth = 56, kButtonHeight = 28;

} // namespace

PersonTableViewCell::PersonTableViewCell(std::string reuseIdentifier, double rowHeight)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)), rowHeight_(rowHeight)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setSeparatorHidden(true);
    const double width = rowWidth();
    setFrame({0, 0, width, rowHeight});
    contentView().setBackgroundColor(HexColor::colorWithHexString("#e8e8e8"));
    head_ = std::make_shared<ui::ImageView>(ui::Rect{12, (rowHeight - kHead) / 2, kHead, kHead});
    head_->setName("headImageView");
    head_->setClipsToBounds(true);
    head_->layer().cornerRadius = kHead / 2;
    head_->layer().borderWidth = 1;
    head_->layer().borderColor = ui::Color::white(0.8);
    name_ = std::make_shared<ui::Label>(ui::Rect{12 + kHead + 12, (rowHeight - 24) / 2, width - 200, 24});
    name_->setName("userNameLable");
    name_->setFont(ui::Font::system(16));
    name_->setTextColor(ui::Color::rgb(51, 51, 51));
    contentView().addSubview(head_);
    contentView().addSubview(name_);
}

double PersonTableViewCell::rowWidth() { return ui::Device::current().screenSize().width; }

std::shared_ptr<ui::Button> PersonTableViewCell::rowButton(const std::string& title, const std::string& name, double fromRight)
{
    auto button = std::make_shared<ui::Button>(
        ui::Rect{rowWidth() - fromRight - kButtonWidth, (rowHeight_ - kButtonHeight) / 2, kButtonWidth, kButtonHeight});
    button->setName(name);
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->setTitleColor(ui::Color::white(0.85), ui::Highlighted);
    button->titleLabel().setFont(ui::Font::system(14));
    button->setBackgroundColor(ui::Color::rgb(60, 108, 155));
    button->layer().cornerRadius = 6;
    contentView().addSubview(button);
    return button;
}
