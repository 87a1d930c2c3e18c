/*
 * Lays out one book row by hand for phone and tablet sizes. The constructor builds the subviews
 * once without frames, and layoutSubviews places them from the bounds of the content view. A new
 * name or a new top line therefore changes the content and asks for another layout pass.
 */
#include "shell/MainBookListCell.h"

#include "core/ScreenHelpers.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TitleLines.h"
#include "shell/ShelfViews.h"

#include <algorithm>

double MainBookListCell::rowHeight() { return ScreenHelpers::isTablet() ? 188 : 96; }

ui::Font MainBookListCell::nameFont() { return ui::Font::named("Helvetica-Bold", ScreenHelpers::isTablet() ? 30 : 14); }

MainBookListCell::MainBookListCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier), cover_(std::make_shared<ui::ImageView>()),
      arrow_(std::make_shared<ui::ImageView>()), spinner_(std::make_shared<ui::ActivityIndicatorView>()),
      name_(std::make_shared<ui::Label>()), description_(std::make_shared<ui::Label>())
{
    const bool pad = ScreenHelpers::isTablet();
    cover_->setContentMode(ui::ContentMode::AspectFit);
    arrow_->setImage(ui::Image::named(pad ? "MainBookCellArrow_iPad.png" : "MainBookCellArrow.png"));
    spinner_->color = ui::Color::gray();
    name_->setFont(nameFont());
    description_->setFont(ui::Font::named("Helvetica", pad ? 26 : 12));
    description_->setNumberOfLines(0);
    description_->setTextColor(ui::Color::gray());
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{cover_, arrow_, name_, description_})
        contentView().addSubview(view);
    cover_->addSubview(spinner_);
}

void MainBookListCell::setBookName(const std::string& name)
{
    name_->setText(name);
    setNeedsLayout();
}

void MainBookListCell::startLoadingAnimation() { spinner_->startAnimating(); }
void MainBookListCell::stopLoadingAnimation() { spinner_->stopAnimating(); }

// The line view exists only while it is wanted: showing it twice keeps the first view, and hiding
// it drops the pointer, which layoutSubviews checks before placing the line.
void MainBookListCell::setShowTopLine(bool show)
{
    if (!show) {
        if (line_) line_->removeFromSuperview();
        line_.reset();
        return;
    }
    if (line_) return;
    line_ = std::make_shared<ui::ImageView>(ui::Rect{}, ui::Image::named(ScreenHelpers::isTablet() ? "MainBookCellLine@2x.png" : "MainBookCellLine.png"));
    contentView().addSubview(line_);
    setNeedsLayout();
}

bool MainBookListCell::showsTopLine() const { return line_ != nullptr; }

void MainBookListCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const bool pad = ScreenHelpers::isTablet();
    const ui::Rect b = contentView().bounds();
    const double margin = pad ? 16 : 8, arrowSize = pad ? 24 : 12;
    // The 3:4 cover fixes where the text starts: a phone row of 96 leaves 96 - 16 = 80 for the
    // cover height and 60 for its width, so textLeft is 16 + 60 = 76.
    const double coverHeight = b.size.height - 2 * margin, coverWidth = coverHeight * 0.75;
    cover_->setFrame({margin, margin, coverWidth, coverHeight});
    // The spinner is a subview of the cover, so its centre is in the cover's coordinates and
    // leaves out the margin.
    spinner_->setCenter({coverWidth / 2, coverHeight / 2});
    const double textLeft = 2 * margin + coverWidth;
    // One margin separates the text from the arrow, the other the arrow from the edge: a phone
    // width of 320 gives 320 - 76 - 12 - 16 = 216.
    const double textWidth = b.size.width - textLeft - arrowSize - 2 * margin;
    // A long name (edition, grade, term and kind) takes a second line before its end is cut; the description
    // follows below it.
    const double twoLines = ui::TitleLines::apply(*name_, name_->text(), nameFont(), textWidth, 1);
    // The line count is read after apply has run on the label. One line gets a fixed height, more
    // lines the measured height plus a small gap.
    const double nameHeight = name_->numberOfLines() == 1 ? (pad ? 40 : 20) : twoLines + (pad ? 4 : 2);
    name_->setFrame({textLeft, margin, textWidth, nameHeight});
    // The description gets what the name leaves of the cover height, 80 - 20 = 60 on a phone with
    // a short name; the lower bound prevents a negative height.
    description_->setFrame({textLeft, margin + nameHeight, textWidth, std::max(0.0, coverHeight - nameHeight)});
    arrow_->setFrame({b.size.width - margin - arrowSize, (b.size.height - arrowSize) / 2, arrowSize, arrowSize});
    if (line_) line_->setFrame({8, 0, b.size.width - 8, pad ? 2.0 : 1.0});
}
