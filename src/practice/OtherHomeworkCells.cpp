/*
 * Builds one homework row in code: a table of places gives each part a phone and a tablet frame
 * with matching type sizes, and the constructor makes the labels and the button from it. The
 * device is asked while the row is being built, so the frames are fixed from then on. Texts other
 * than the captions, the mark and the button title start empty.
 */
#include "practice/OtherHomeworkCells.h"

#include "core/ScreenHelpers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "practice/HubViews.h"

namespace {

// Where a part of the row stands and its type size: on a phone's 80-point row and on a tablet's 130-point row,
// whose three lines and answer-card button stay inside the row with the tablet's larger type.
struct Place {
    ui::Rect phone, tablet;
    double phoneType, tabletType;

    ui::Rect frame() const { return ScreenHelpers::isTablet() ? tablet : phone; }
    double type() const { return HubViews::size(tabletType, phoneType); }
};

const Place kWorktype{{10, 6, 70, 20}, {20, 14, 130, 36}, 13, 22};
const Place kTitle{{85, 6, 225, 20}, {160, 14, 420, 36}, 15, 26};
const Place kContentCaption{{10, 30, 40, 18}, {20, 54, 70, 30}, 12, 20};
// Each value starts where its caption ends: 10 + 40 = 50 on phones and 20 + 70 = 90 on tablets. A
// wider caption therefore means moving its value too.
const Place kContent{{50, 30, 190, 18}, {90, 54, 490, 30}, 12, 20};
const Place kEndtimeCaption{{10, 52, 60, 18}, {20, 88, 110, 30}, 12, 20};
const Place kEndtime{{70, 52, 170, 18}, {130, 88, 300, 30}, 12, 20};
const Place kSubmitted{{245, 40, 65, 24}, {598, 41, 150, 48}, 13, 22};
// Shares its place with the submitted mark, so showing both at once would make them overlap.
const Place kAnswerButton{{245, 40, 65, 28}, {598, 41, 150, 48}, 13, 22};

std::shared_ptr<ui::Label> makeLabel(const Place& place, std::string text = {})
{
    auto label = std::make_shared<ui::Label>(place.frame(), std::move(text));
    label->setFont(ui::Font::system(place.type()));
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

} // namespace

OtherHomeworkCells::OtherHomeworkCells()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier),
      worktypeLabel_(makeLabel(kWorktype)), title_(makeLabel(kTitle)),
      contentLabel_(makeLabel(kContentCaption, "内容:")), contentString_(makeLabel(kContent)),
      endtimeLabel_(makeLabel(kEndtimeCaption, "截止日期:")), endtimeString_(makeLabel(kEndtime)),
      submittedLabel_(makeLabel(kSubmitted, "已提交")),
      uploadAnswerButton_(std::make_shared<ui::Button>(kAnswerButton.frame()))
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    worktypeLabel_->setTextColor(ui::Color::rgb(242, 151, 23));
    // The mark starts hidden, leaving the shared place to the button.
    submittedLabel_->setHidden(true);
    submittedLabel_->setTextColor(ui::Color::gray());
    if (ScreenHelpers::isTablet()) submittedLabel_->setTextAlignment(ui::TextAlignment::Center);
    uploadAnswerButton_->setTitle("答题卡");
    uploadAnswerButton_->setTitleColor(ui::Color::whiteColor());
    uploadAnswerButton_->setBackgroundColor(HubViews::titleBlue());
    uploadAnswerButton_->titleLabel().setFont(ui::Font::boldSystem(kAnswerButton.type()));
    uploadAnswerButton_->setName("uploadAnswerButton");
    // The element type is spelled out because labels and button have different pointer types, from
    // which a plain braced list could not deduce one.
    for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
             worktypeLabel_, title_, contentLabel_, contentString_, endtimeLabel_, endtimeString_, submittedLabel_,
             uploadAnswerButton_})
        contentView().addSubview(view);
}
