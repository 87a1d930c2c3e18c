/*
 * Fills, measures and lays out a row with a check box left of two stacked texts. setLesson() must
 * run before fittedHeight(), which measures the texts now in the labels. fittedHeight() and
 * layoutSubviews() use the same margins and text width, and a change to one needs the same change
 * in the other, or rows will cut their texts or leave gaps.
 */
#include "listening/ListenEditCell.h"

#include "core/Lesson.h"
#include "core/ScreenHelpers.h"
#include "listening/ListenMaterials.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace {
double margin() { return ScreenHelpers::isTablet() ? 20 : 12; }
double iconSide() { return ScreenHelpers::isTablet() ? 36 : 24; }
// Margin, icon, margin: 12 + 24 + 12 = 48 on a phone and 20 + 36 + 20 = 76 on a tablet.
double textLeft() { return 2 * margin() + iconSide(); }
} // namespace

// The cast gives null both when no cell is waiting for reuse and when the cell is of another type;
// either way a new one is made.
std::shared_ptr<ListenEditCell> ListenEditCell::cellWithTableView(ui::TableView& table)
{
    auto cell = std::dynamic_pointer_cast<ListenEditCell>(table.dequeueReusableCell(kReuseIdentifier));
    return cell ? cell : std::make_shared<ListenEditCell>();
}

ListenEditCell::ListenEditCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier), icon_(std::make_shared<ui::ImageView>()),
      content_(std::make_shared<ui::Label>()), detail_(std::make_shared<ui::Label>())
{
    const bool pad = ScreenHelpers::isTablet();
    icon_->setName("checkbox");
    // Zero lines means no limit, which lets a long name wrap and the row grow.
    content_->setNumberOfLines(0);
    content_->setFont(ui::Font::system(pad ? 26 : 16));
    detail_->setFont(ui::Font::system(pad ? 20 : 12));
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{icon_, content_, detail_})
        contentView().addSubview(view);
}

void ListenEditCell::setLesson(std::shared_ptr<Lesson> lesson, bool current)
{
    lesson_ = std::move(lesson);
    // A null lesson is stored, but the row keeps its previous texts and image.
    if (!lesson_) return;
    detail_->setText(ListenMaterials::bookNameOf(*lesson_));
    const std::string box = lesson_->isSelected ? "checkbox_selected" : "checkbox_normal";
    icon_->setImage(ui::Image::named(ScreenHelpers::isTablet() ? box + "_ipad" : box));
    content_->setText(lesson_->lessonName);
    const ui::Color blue = ui::Color::rgb(57, 135, 201);
    // Both colours are set on every call, since a reused cell may still be blue from another row.
    content_->setTextColor(current ? blue : ui::Color::black());
    detail_->setTextColor(current ? blue : ui::Color::white(0.33));
    setNeedsLayout();
}

// On a phone at width 320 the texts get 320 - 48 - 12 = 260. With text heights of 20 and 15 the
// row needs 12 + 20 + 6 + 15 + 12 = 65. The 10000 is just a height limit that texts aren't
// expected to reach.
double ListenEditCell::fittedHeight(double width) const
{
    const double textWidth = width - textLeft() - margin();
    return margin() + content_->sizeThatFits({textWidth, 10000}).height + margin() / 2 +
           detail_->sizeThatFits({textWidth, 10000}).height + margin();
}

void ListenEditCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView().bounds();
    const double textWidth = bounds.size.width - textLeft() - margin();
    // The box is centred on the whole row, not on the first line of the name.
    icon_->setFrame({margin(), (bounds.size.height - iconSide()) / 2, iconSide(), iconSide()});
    const double contentHeight = content_->sizeThatFits({textWidth, 10000}).height;
    content_->setFrame({textLeft(), margin(), textWidth, contentHeight});
    const double detailHeight = detail_->sizeThatFits({textWidth, 10000}).height;
    detail_->setFrame({textLeft(), margin() + contentHeight + margin() / 2, textWidth, detailHeight});
}
