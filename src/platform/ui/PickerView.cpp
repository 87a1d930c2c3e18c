#include "platform/ui/PickerView.h"

#include <algorithm>
#include <cmath>

namespace ui {

PickerView::PickerView(Rect frame, std::vector<std::string> rows) : View(frame), rows_(std::move(rows)) {}

void PickerView::setRows(std::vector<std::string> rows)
{
    rows_ = std::move(rows);
    selectRow(selected_);
}

void PickerView::selectRow(int row, bool)
{
    selected_ = rows_.empty() ? 0 : std::clamp(row, 0, static_cast<int>(rows_.size()) - 1);
}

Rect PickerView::rowFrame(int row) const
{
    const double middle = bounds().midY() + (row - selected_) * kRowHeight;
    return {bounds().minX(), middle - kRowHeight / 2, bounds().width(), kRowHeight};
}

void PickerView::touchBegan(Point p)
{
    startY_ = p.y;
    startRow_ = selected_;
}

void PickerView::touchMoved(Point p) { selectRow(startRow_ - static_cast<int>(std::lround((p.y - startY_) / kRowHeight))); }

void PickerView::touchEnded(Point p)
{
    const bool tapped = std::abs(p.y - startY_) < kRowHeight / 2;
    // A tap on a row above or below the centre turns the wheel to it.
    if (tapped) selectRow(startRow_ + static_cast<int>(std::lround((p.y - bounds().midY()) / kRowHeight)));
    else touchMoved(p);
    if (onSelect && !rows_.empty()) onSelect(selected_);
}

std::string PickerView::describe() const
{
    return "PickerView" + (rows_.empty() ? std::string() : " \"" + rows_[static_cast<std::size_t>(selected_)] + "\"");
}

} // namespace ui
