/*
 * Draws a list row with a book icon and a name, sized for tablet or phone. Setting the name only
 * requests a layout, and layoutSubviews then fits the text to the width the row really has.
 */
#include "shell/ListenTableCell.h"

#include "core/ScreenHelpers.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TitleLines.h"
#include "shell/ShelfViews.h"

double ListenTableCell::rowHeight() { return ScreenHelpers::isTablet() ? 80 : 50; }

ListenTableCell::ListenTableCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier), name_(std::make_shared<ui::Label>())
{
    const bool pad = ScreenHelpers::isTablet();
    imageView().setImage(ui::Image::named(pad ? "book_icon_ipad" : "book_icon"));
    name_->setFont(ui::Font::named("Helvetica", pad ? 30 : 14));
    name_->setTextColor(ui::Color::black());
    contentView().addSubview(name_);
}

void ListenTableCell::setBookName(const std::string& name)
{
    name_->setText(name);
    setNeedsLayout();
}

void ListenTableCell::layoutSubviews()
{
    // The base class lays out first, so that the frames set below are the ones that remain.
    ui::TableViewCell::layoutSubviews();
    const ui::Rect b = contentView().bounds();
    // A content height of 50 gives an icon of 35 and a margin of 7.5: the icon starts at 15, the
    // name at 57.5, and 7.5 stays free at the right.
    const double icon = b.size.height * 0.7, margin = (b.size.height - icon) / 2;
    imageView().setFrame({margin * 2, margin, icon, icon});
    const double width = b.size.width - margin * 4 - icon;
    ui::TitleLines::apply(*name_, name_->text(), name_->font(), width, 1);
    name_->setFrame({margin * 3 + icon, 0, width, b.size.height});
}
