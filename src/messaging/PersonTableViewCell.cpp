#include "messaging/PersonTableViewCell.h"

#include "core/HexColor.h"
#include "platform/ui/Device.h"
#include "platform/ui/KitTypeSizes.h"

namespace {

using ui::KitTypeSizes;

// Phone and tablet sizes of the row's parts.
double headSize() { return KitTypeSizes::pick(40, 64); }
double inset() { return KitTypeSizes::pick(12, 24); }
double buttonWidth() { return KitTypeSizes::pick(56, 96); }
double buttonHeight() { return KitTypeSizes::pick(28, 44); }

} // namespace

PersonTableViewCell::PersonTableViewCell(std::string reuseIdentifier, double rowHeight)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)), rowHeight_(rowHeight)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setSeparatorHidden(true);
    const double width = rowWidth();
    setFrame({0, 0, width, rowHeight});
    contentView().setBackgroundColor(HexColor::colorWithHexString("#e8e8e8"));
    const double head = headSize();
    head_ = std::make_shared<ui::ImageView>(ui::Rect{inset(), (rowHeight - head) / 2, head, head});
    head_->setName("headImageView");
    head_->setClipsToBounds(true);
    head_->layer().cornerRadius = head / 2;
    head_->layer().borderWidth = 1;
    head_->layer().borderColor = ui::Color::white(0.8);
    const double nameHeight = KitTypeSizes::pick(24, 36);
    name_ = std::make_shared<ui::Label>(
        ui::Rect{textLeft(), (rowHeight - nameHeight) / 2, width - KitTypeSizes::pick(200, 320), nameHeight});
    name_->setName("userNameLable");
    name_->setFont(ui::Font::system(KitTypeSizes::pick(16, 26)));
    name_->setTextColor(ui::Color::rgb(51, 51, 51));
    contentView().addSubview(head_);
    contentView().addSubview(name_);
}

double PersonTableViewCell::rowWidth() { return ui::Device::current().screenSize().width; }

double PersonTableViewCell::rowButtonWidth() { return buttonWidth(); }

double PersonTableViewCell::textLeft() { return 2 * inset() + headSize(); }

double PersonTableViewCell::tabletSized(double phone, double tablet) { return KitTypeSizes::pick(phone, tablet); }

std::shared_ptr<ui::Label> PersonTableViewCell::rowStateLabel(const std::string& name)
{
    const double width = KitTypeSizes::pick(100, 160), height = KitTypeSizes::pick(24, 36);
    auto label = std::make_shared<ui::Label>(ui::Rect{rowWidth() - rowEndMargin() - width, (rowHeight_ - height) / 2, width, height});
    label->setName(name);
    label->setTextAlignment(ui::TextAlignment::Right);
    label->setFont(ui::Font::system(KitTypeSizes::pick(14, 22)));
    label->setTextColor(ui::Color::rgb(117, 117, 117));
    contentView().addSubview(label);
    return label;
}

std::shared_ptr<ui::Button> PersonTableViewCell::rowButton(const std::string& title, const std::string& name, double fromRight)
{
    auto button = std::make_shared<ui::Button>(
        ui::Rect{rowWidth() - fromRight - buttonWidth(), (rowHeight_ - buttonHeight()) / 2, buttonWidth(), buttonHeight()});
    button->setName(name);
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->setTitleColor(ui::Color::white(0.85), ui::Highlighted);
    button->titleLabel().setFont(ui::Font::system(KitTypeSizes::pick(14, 22)));
    button->setBackgroundColor(ui::Color::rgb(60, 108, 155));
    button->layer().cornerRadius = KitTypeSizes::pick(6, 10);
    contentView().addSubview(button);
    return button;
}
