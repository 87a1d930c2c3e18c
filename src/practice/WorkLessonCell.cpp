/*
 * Builds a homework lesson row once, with tablet or phone frames, and leaves the names, the
 * button's action and the choice of which rows show the button to the code using the accessors.
 * Colours, the book name's font and the size choices come from HubViews, which keeps the row in
 * line with its other users.
 */
#include "practice/WorkLessonCell.h"

#include "core/ScreenHelpers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "practice/HubViews.h"

WorkLessonCell::WorkLessonCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier), bookNameLabel_(std::make_shared<ui::Label>()),
      lessonNameLabel_(std::make_shared<ui::Label>()), moreButton_(std::make_shared<ui::Button>()),
      divideLine_(std::make_shared<ui::View>())
{
    const bool pad = ScreenHelpers::isTablet();
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    bookNameLabel_->setFrame(pad ? ui::Rect{20, 20, 728, 44} : ui::Rect{15, 10, 290, 20});
    bookNameLabel_->setTextColor(HubViews::titleBlue());
    bookNameLabel_->setFont(HubViews::textFont());
    lessonNameLabel_->setFrame(pad ? ui::Rect{20, 60, 728, 38} : ui::Rect{15, 30, 290, 16});
    lessonNameLabel_->setTextColor(ui::Color::white(1.0 / 3));
    lessonNameLabel_->setFont(ui::Font::boldSystem(HubViews::size(28, 13)));
    divideLine_->setFrame(pad ? ui::Rect{0, 119, 768, 1} : ui::Rect{0, 59, 320, 1});
    divideLine_->setBackgroundColor(HubViews::lineGrey());
    const double half = HubViews::screenWidth() / 2;
    // The button hangs over the dividing line: on a tablet it runs from 118 to 164 with the line
    // at 119, on a phone from 58.5 to 78.5 with the line at 59. A row that shows it whole must be
    // that tall.
    moreButton_->setFrame(pad ? ui::Rect{half - 45, 118, 90, 46} : ui::Rect{half - 20, 58.5, 39, 20});
    moreButton_->setImage(ui::Image::named(pad ? "moreButton_ipad.png" : "moreButton.png"));
    moreButton_->setBackgroundColor(ui::Color::whiteColor());
    moreButton_->setName("moreButton");
    // The list type is spelled out because the pointers have different types. The button comes
    // after the line it overlaps, as later subviews normally draw on top.
    for (const std::shared_ptr<ui::View>& view :
         std::initializer_list<std::shared_ptr<ui::View>>{bookNameLabel_, lessonNameLabel_, divideLine_, moreButton_})
        contentView().addSubview(view);
}
