/*
 * Draws one album picture with its pick state as three layers: the picture, a veil over it and a
 * numbered badge on top. show() sets all the content, so a reused cell keeps nothing of its former
 * picture, while layoutSubviews() places the layers from the content view's current bounds.
 */
#include "platform/ui/PhotoPickerCell.h"

#include <filesystem>

namespace ui {

PhotoPickerCell::PhotoPickerCell()
    : CollectionViewCell(kIdentifier), picture_(make<ImageView>()), veil_(make<View>()), badge_(make<Label>())
{
    setBackgroundColor(Color::white(0.9));
    picture_->setContentMode(ContentMode::AspectFill);
    picture_->setClipsToBounds(true);
    contentView().addSubview(picture_);
    veil_->setBackgroundColor(Color::whiteColor().withAlpha(0.35));
    // The veil covers the whole cell, so it must not take the touches meant for the cell.
    veil_->setUserInteractionEnabled(false);
    contentView().addSubview(veil_);
    badge_->setFont(Font::boldSystem(13));
    badge_->setTextColor(Color::whiteColor());
    badge_->setTextAlignment(TextAlignment::Center);
    badge_->setBackgroundColor(Color::rgb(9, 187, 7));
    // Half the side makes the square a disc: a side of 24 gives a radius of 12.
    badge_->layer().cornerRadius = kBadgeSize / 2;
    badge_->layer().borderWidth = 1.5;
    badge_->layer().borderColor = Color::whiteColor();
    badge_->setClipsToBounds(true);
    contentView().addSubview(badge_);
    // Starts in the unpicked state, with veil and badge hidden and no picture.
    show({}, 0);
}

void PhotoPickerCell::show(const std::string& path, std::size_t pickNumber)
{
    path_ = path;
    pickNumber_ = pickNumber;
    setName(std::filesystem::path(path).filename().string());
    picture_->setImage(path.empty() ? std::nullopt : std::optional<Image>(Image::fromFile(path)));
    veil_->setHidden(pickNumber == 0);
    badge_->setHidden(pickNumber == 0);
    badge_->setText(pickNumber == 0 ? std::string() : std::to_string(pickNumber));
}

void PhotoPickerCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    const Rect all = contentView().bounds();
    picture_->setFrame(all);
    veil_->setFrame(all);
    // Keeps 4 points to the top and right edges: in a cell 90 wide the badge starts at x = 62.
    badge_->setFrame({all.width() - kBadgeSize - 4, 4, kBadgeSize, kBadgeSize});
}

std::string PhotoPickerCell::describe() const
{
    return "PhotoPickerCell \"" + name() + "\"" + (pickNumber_ ? " picked " + std::to_string(pickNumber_) : "");
}

} // namespace ui
