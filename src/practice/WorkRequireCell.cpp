/*
 * Builds the requirement row of a homework once, with tablet or phone frames: a picture on the
 * left, three labels stacked in a column beside it and a line beneath. Texts and the picture are
 * set later through the accessors. The frames suit a requirement of one line.
 */
#include "practice/WorkRequireCell.h"

#include "core/ScreenHelpers.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "practice/HubViews.h"

WorkRequireCell::WorkRequireCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier),
      numPicView_(std::make_shared<ui::ImageView>()), requireLabel_(std::make_shared<ui::Label>()),
      teacherLabel_(std::make_shared<ui::Label>()), endDateLabel_(std::make_shared<ui::Label>()),
      divideLine_(std::make_shared<ui::View>())
{
    const bool pad = ScreenHelpers::isTablet();
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    numPicView_->setFrame(pad ? ui::Rect{30, 20, 60, 60} : ui::Rect{15, 10, 38, 38});
    // Image views normally ignore touches, so this is needed for a gesture attached to the picture
    // to fire.
    numPicView_->setUserInteractionEnabled(true);
    requireLabel_->setFrame(pad ? ui::Rect{120, 20, 628, 44} : ui::Rect{60, 10, 240, 20});
    requireLabel_->setTextColor(ui::Color::white(1.0 / 3));
    requireLabel_->setFont(HubViews::textFont());
    // The label may wrap without limit, but its frame does not grow by itself. On a phone it ends
    // at 30 and the teacher label starts at 40, so a longer requirement needs a taller frame and
    // the views below it moved down.
    requireLabel_->setNumberOfLines(0);
    teacherLabel_->setFrame(pad ? ui::Rect{120, 70, 628, 34} : ui::Rect{60, 40, 240, 23});
    endDateLabel_->setFrame(pad ? ui::Rect{120, 104, 628, 34} : ui::Rect{60, 63, 240, 23});
    // requireLabel_ is left out here because it already has the shared text font.
    for (ui::Label* label : {teacherLabel_.get(), endDateLabel_.get()})
        label->setFont(ui::Font::boldSystem(HubViews::size(28, 13)));
    for (ui::Label* label : {requireLabel_.get(), teacherLabel_.get(), endDateLabel_.get()})
        label->setBackgroundColor(ui::Color::clear());
    divideLine_->setFrame(pad ? ui::Rect{20, 149, 728, 1} : ui::Rect{15, 89, 290, 1});
    divideLine_->setBackgroundColor(HubViews::lineGrey());
    for (const std::shared_ptr<ui::View>& view :
         std::initializer_list<std::shared_ptr<ui::View>>{numPicView_, requireLabel_, teacherLabel_, endDateLabel_, divideLine_})
        contentView().addSubview(view);
}
