#pragma once

#include "platform/ui/IndexPath.h"
#include "support/UiDriver.h"

#include <string>
#include <vector>

namespace ui {
class ScrollView;
class TableView;
} // namespace ui

namespace testsupport {

// Works tables and scroll views as a user would: rows scrolled into sight and tapped, drags that pull the
// content by an exact distance, rows swiped open and their buttons pressed.
class TableDriver {
public:
    explicit TableDriver(UiDriver& ui) : ui_(ui) {}

    // Scrolls the row into sight (without animation) and taps its cell; false when no cell took the tap.
    // A table reloaded while the tap settles has the row tapped again in the cell that now shows it.
    bool selectRow(ui::TableView& table, ui::IndexPath path);
    // Drags the content down by `dy` points (negative: up) from the view's centre and lets go.
    bool pull(ui::ScrollView& view, double dy);
    // Swipes the row to the left and presses its button titled `button`; false when there is none.
    bool swipeAndPress(ui::TableView& table, ui::IndexPath path, const std::string& button);
    // The text labels of the cells in sight, top to bottom.
    std::vector<std::string> visibleTexts(const ui::TableView& table) const;

private:
    UiDriver& ui_;
};

} // namespace testsupport
