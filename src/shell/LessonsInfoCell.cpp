/*
 * Lays out a cover image with a description and a count beside it. The constructor fixes all
 * frames from the screen width, and setDescription later changes only the description's height.
 */
#include "shell/LessonsInfoCell.h"

#include "core/ScreenHelpers.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "shell/ShelfViews.h"

#include <algorithm>

namespace {
struct Geometry {
    double coverWidth, coverHeight, margin, fontSize, countHeight;
};
Geometry geometry()
{
    if (ScreenHelpers::isTablet()) return {150, 200, 20, 24, 36};
    return {75, 100, 10, 13, 20};
}
} // namespace

LessonsInfoCell::LessonsInfoCell()
    : image_(std::make_shared<ui::ImageView>()), description_(std::make_shared<ui::Label>()),
      count_(std::make_shared<ui::Label>())
{
    const Geometry g = geometry();
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    const double width = ui::Device::current().screenSize().width;
    // The cover and its margins set the row height that preferredHeight returns: 120 points on a
    // phone, 240 on a tablet.
    setFrame({0, 0, width, g.coverHeight + 2 * g.margin});
    image_->setFrame({g.margin, g.margin, g.coverWidth, g.coverHeight});
    image_->setContentMode(ui::ContentMode::AspectFit);
    const double textLeft = 2 * g.margin + g.coverWidth;
    description_->setNumberOfLines(0);
    description_->setFont(ui::Font::system(g.fontSize));
    // The height stays 0 until setDescription measures a text. On a screen 320 points wide the
    // text starts at 95 and is 215 wide.
    description_->setFrame({textLeft, g.margin, width - textLeft - g.margin, 0});
    count_->setFont(ui::Font::system(g.fontSize));
    // Placed below the tallest allowed description, so the count stays put however short the text
    // is.
    count_->setFrame({textLeft, g.margin + kDescriptionMaxHeight + g.margin / 2, width - textLeft - g.margin,
                      g.countHeight});
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{image_, description_, count_})
        contentView().addSubview(view);
}

void LessonsInfoCell::setDescription(const std::string& text)
{
    description_->setText(text);
    ui::Rect frame = description_->frame();
    const double measured = std::min(ui::TextMetrics().heightAtWidth(text, description_->font(), frame.size.width), 1000.0);
    // The cap keeps a long description from running into the count below it.
    frame.size.height = std::min(measured, kDescriptionMaxHeight);
    description_->setFrame(frame);
}

double LessonsInfoCell::preferredHeight() const { return frame().size.height; }
