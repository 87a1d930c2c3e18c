#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fnd {
class Timer;
}

namespace ui {

// A one-column wheel of rows. Dragging turns it with the finger; let go, it runs on with the finger's speed,
// slows down and snaps to a row, which is selected and reported to onSelect at once. A tap on a row above
// or below the middle turns the wheel to it.
class PickerView : public View {
public:
    // A row's height: taller on a tablet, where the rows are set in its larger type.
    static double rowHeight();
    // The type of a row `away` from the middle, 0 across the middle to 1 at the top or bottom edge: the middle
    // row's size, smaller further out as on a turning drum; larger on a tablet.
    static Font rowFont(double away);

    explicit PickerView(Rect frame = {}, std::vector<std::string> rows = {});
    ~PickerView() override;

    const std::vector<std::string>& rows() const { return rows_; }
    void setRows(std::vector<std::string> rows);
    int selectedRow() const { return selected_; }
    // Selects in code, without calling onSelect; animated, the wheel turns to the row.
    void selectRow(int row, bool animated = false);
    // Where a row stands as the wheel is turned now: the row under the middle across it, the others above
    // and below it (outside the bounds when turned away).
    Rect rowFrame(int row) const;
    // The band across the middle that marks the selected row.
    Rect selectionBand() const;
    // Whether the wheel still runs on after a drag or a tap.
    bool isTurning() const { return turning_ != nullptr; }
    // Whether the wheel draws its own selection band (a picker of several wheels draws one across them).
    bool showsSelectionBand = true;
    // What a user's choice does, with the row index.
    std::function<void(int row)> onSelect;

    void touchBegan(Point p) override;
    void touchMoved(Point p) override;
    void touchEnded(Point p) override;
    void touchCancelled() override;
    std::string describe() const override;

private:
    struct Sample {
        double time;
        double y;
    };
    int clampedRow(int row) const;
    // The finger's speed over its last moves, in points per second; 0 when it cannot be told.
    double fingerSpeed() const;
    void turnTo(int row, double duration);
    void stopTurning();
    void userChose(int row);

    std::vector<std::string> rows_;
    int selected_ = 0;
    double position_ = 0; // the row under the middle, fractional while the wheel turns
    double startY_ = 0;
    double startPosition_ = 0;
    std::vector<Sample> samples_;
    std::shared_ptr<fnd::Timer> turning_;
};

} // namespace ui
