#include "shell/MainBookListCell.h"

#include "core/ScreenHelpers.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/ShelfViews.h"

double MainBookListCell::rowHeight() { return ScreenHelpers::isTablet() ? 188 : 96; }

MainBookListCell::MainBookListCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier), cover_(std::make_shared<ui::ImageView>()),
      arrow_(std::make_shared<ui::ImageView>()), spinner_(std::make_shared<ui::ActivityIndicatorView>()),
      name_(std::make_shared<ui::Label>()), description_(std::make_shared<ui::Label>())
{
    const bool pad = ScreenHelpers::isTablet();
    cover_->setContentMode(ui::ContentMode::AspectFit);
    arrow_->setImage(ui::Image::named(pad ? "MainBookCellArrow_iPad.png" : "MainBookCellArrow.png"));
    spinner_->color = ui::Color::gray();
    name_->setFont(ui::Font::named("Helvetica-Bold", pad ? 30 : 14));
    description_->setFont(ui::Font::named("Helvetica", pad ? 26 : 12));
    description_->setNumberOfLines(0);
    description_->setTextColor(ui::Color::gray());
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{cover_, arrow_, name_, description_})
        contentView().addSubview(view);
    cover_->addSubview(spinner_);
}

void MainBookListCell::startLoadingAnimation() { spinner_->startAnimating(); }
void MainBookListCell::stopLoadingAnimation() { spinner_->stopAnimating(); }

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
    const double coverHeight = b.size.height - 2 * margin, coverWidth = coverHeight * 0.75;
    cover_->setFrame({margin, margin, coverWidth, coverHeight});
    spinner_->setCenter({coverWidth / 2, coverHeight / 2});
    const double textLeft = 2 * margin + coverWidth;
    const double textWidth = b.size.width - textLeft - arrowSize - 2 * margin;
    const double nameHeight = pad ? 40 : 20;
    name_->setFrame({textLeft, margin, textWidth, nameHeight});
    description_->setFrame({textLeft, margin + nameHeight, textWidth, coverHeight - nameHeight});
    arrow_->setFrame({b.size.width - margin - arrowSize, (b.size.height - arrowSize) / 2, arrowSize, arrowSize});
    if (line_) line_->setFrame({8, 0, b.size.width - 8, pad ? 2.0 : 1.0});
}
