/*
 * Lays out one result row as four equal columns, each a quarter of the CardViews width. The
 * constructor creates the labels and adds them to the content view; their owner then fills them
 * through the accessors.
 */
#include "cardscan/screens/AnswerCell.h"

#include "cardscan/screens/CardViews.h"
#include "core/ScreenHelpers.h"
#include "platform/ui/Label.h"

double AnswerCell::rowHeight() { return 36 * CardViews::scale(); }

AnswerCell::AnswerCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, ScreenHelpers::isTablet() ? kTabletIdentifier : kIdentifier)
{
    const double w = CardViews::width() / 4, h = rowHeight();
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    // Left-aligned from a fixed inset, so "第 10 题" starts where "第 9 题" does.
    const double inset = 14 * CardViews::scale();
    // The width loses what the inset takes, so the label still ends at the column's edge, where
    // the next one begins.
    problemNum_ = CardViews::label({inset, 0, w - inset, h}, "problemNum", "", 14);
    problemNum_->setTextAlignment(ui::TextAlignment::Left);
    standLabel_ = CardViews::label({w, 0, w, h}, "standLabel", "", 15);
    yesLabel_ = CardViews::label({2 * w, 0, w, h}, "YesLabel", "", 15);
    noLabel_ = CardViews::label({3 * w, 0, w, h}, "NoLabel", "", 15, ui::Color::red());
    for (const auto& label : {problemNum_, standLabel_, yesLabel_, noLabel_}) contentView().addSubview(label);
}
