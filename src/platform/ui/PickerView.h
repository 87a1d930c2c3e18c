#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <string>
#include <vector>

namespace ui {

// A one-column wheel of rows. Dragging turns it; the row that settles under the centre is selected and
// reported to onSelect.
class PickerView : public View {
public:
    static constexpr double kRowHeight = 32;

    explicit PickerView(Rect frame = {}, std::vector<std::string> rows = {});

    const std::vector<std::string>& rows() const { return rows_; }
    void setRows(std::vector<std::string> rows);
    int selectedRow() const { return selected_; }
    // Selects in code, without calling onSelect.
    void selectRow(int row, bool animated = false);
    // Where a row stands as the wheel is turned now: the selected row across the middle, the others above
    // and below it (outside the bounds when turned away).
    Rect rowFrame(int row) const;
    // What a user's choice does, with the row index.
    std::function<void(int row)> onSelect;

    void touchBegan(Point p) override;
    void touchMoved(Point p) override;
    void touchEnded(Point p) override;
    std::string describe() const override;

private:
    std::vector<std::string> rows_;
    int selected_ = 0;
    double startY_ = 0;
    int startRow_ = 0;
};

} // namespace ui
