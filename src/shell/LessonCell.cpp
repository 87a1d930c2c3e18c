/*
 * Builds the lesson row once and places its parts anew on each layout pass from the content view's
 * current size. The only layout state is nameTop_, which setNameRaised changes before asking for a
 * new pass.
 */
#include "shell/LessonCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "shell/ShelfViews.h"

double LessonCell::rowHeight() { return ShelfViews::isTablet() ? 104 : 52; }

LessonCell::LessonCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)),
      name_(std::make_shared<ui::Label>()), progress_(std::make_shared<ui::ProgressView>()),
      button_(std::make_shared<ui::Button>()), line_(std::make_shared<ui::View>())
{
    const bool pad = ShelfViews::isTablet();
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    name_->setNumberOfLines(0);
    name_->setTextColor(ui::Color::black());
    name_->setBackgroundColor(ui::Color::clear());
    name_->setFont(ui::Font::system(pad ? 32 : 16));
    progress_->trackTintColor = ui::Color::whiteColor();
    progress_->progressTintColor = ui::Color::black();
    progress_->setHidden(true);
    button_->titleLabel().setFont(ui::Font::boldSystem(pad ? 28 : 14));
    button_->titleLabel().layer().shadowColor = ui::Color::gray();
    button_->titleLabel().layer().shadowOpacity = 1;
    button_->titleLabel().layer().shadowOffset = {0, 1};
    button_->titleLabel().layer().shadowRadius = 0;
    line_->setBackgroundColor(ui::Color::rgb(51, 51, 51));
    // At one point thick the phone's line is half transparent; the tablet's line is two points
    // thick and opaque.
    line_->setAlpha(pad ? 1 : 0.5);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{name_, progress_, button_, line_})
        contentView().addSubview(view);
}

void LessonCell::setNameRaised(bool raised)
{
    // Only the number changes here; the frames follow in layoutSubviews.
    nameTop_ = raised ? 7 : 11;
    setNeedsLayout();
}

void LessonCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const bool pad = ShelfViews::isTablet();
    const ui::Rect bounds = contentView().bounds();
    const double buttonWidth = pad ? 120 : 60, buttonHeight = pad ? 60 : 30, margin = pad ? 20 : 10;
    const double lineHeight = pad ? 2 : 1;
    // Three margins are taken off: left of the name, between name and button, and right of the
    // button. A phone row 320 points wide leaves 320 - 60 - 30 = 230.
    const double nameWidth = bounds.size.width - buttonWidth - 3 * margin;
    // The top inset is repeated at the bottom, above the line, which keeps the name centred. In a
    // phone row of 52 points the height is 52 - 22 - 1 = 29, or 37 when raised.
    name_->setFrame({margin, nameTop_, nameWidth, bounds.size.height - 2 * nameTop_ - lineHeight});
    progress_->setFrame({margin, bounds.size.height - (pad ? 18 : 10), nameWidth, pad ? 6.0 : 3.0});
    button_->setFrame({bounds.size.width - buttonWidth - margin, (bounds.size.height - buttonHeight) / 2, buttonWidth,
                       buttonHeight});
    line_->setFrame({0, bounds.size.height - lineHeight, bounds.size.width, lineHeight});
}
