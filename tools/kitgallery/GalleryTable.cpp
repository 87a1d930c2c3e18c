/*
 * Serves a table from sections held in memory: a section's row count and a newly made cell for the
 * requested row, with both indexes used unchecked.
 */
#include "GalleryTable.h"

int GalleryTable::numberOfRows(ui::TableView&, int section) { return static_cast<int>(at(section).rows.size()); }

std::shared_ptr<ui::TableViewCell> GalleryTable::cellForRow(ui::TableView&, ui::IndexPath path)
{
    const Row& row = at(path.section).rows[static_cast<std::size_t>(path.row)];
    auto cell = ui::make<ui::TableViewCell>(style_, "row");
    cell->textLabel().setText(row.text);
    cell->detailTextLabel().setText(row.detail);
    cell->accessoryType = row.accessory;
    return cell;
}
