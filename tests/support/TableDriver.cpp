#include "support/TableDriver.h"

#include "platform/ui/TableView.h"

namespace testsupport {

bool TableDriver::selectRow(ui::TableView& table, ui::IndexPath path)
{
    // A reply arriving while the tap settles may reload the table and hand the row to another cell: the
    // row is then tapped again in its new cell. A cell that keeps the row and still takes no tap is covered.
    for (int attempt = 0; attempt < 3; ++attempt) {
        table.scrollToRow(path, ui::TableViewScrollPosition::None, false);
        ui_.settle();
        ui::TableViewCell* cell = table.cellForRow(path);
        if (!cell) return false;
        if (ui_.tap(*cell)) return true;
        if (table.cellForRow(path) == cell) return false;
    }
    return false;
}

bool TableDriver::pull(ui::ScrollView& view, double dy)
{
    const ui::Rect b = view.bounds();
    const ui::Point from{b.midX(), b.minY() + b.height() / 4};
    return ui_.drag(view, from, {from.x, from.y + dy});
}

bool TableDriver::swipeAndPress(ui::TableView& table, ui::IndexPath path, const std::string& button)
{
    ui::TableViewCell* cell = table.cellForRow(path);
    if (!cell || !ui_.swipe(*cell, ui::SwipeGestureRecognizer::Direction::Left)) return false;
    for (ui::Button* b : cell->actionButtons())
        if (b->currentTitle() == button) return ui_.tap(*b);
    return false;
}

std::vector<std::string> TableDriver::visibleTexts(const ui::TableView& table) const
{
    std::vector<std::string> texts;
    for (const auto& path : table.indexPathsForVisibleRows()) texts.push_back(table.cellForRow(path)->textLabel().text());
    return texts;
}

} // namespace testsupport
