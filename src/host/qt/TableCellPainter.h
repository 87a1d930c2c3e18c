#pragma once

#include <QPainter>

namespace ui {
class TableViewCell;
}

namespace qthost {

// Paints what a table row adds to its views: the grey of a selected or highlighted row, the accessory
// (chevron, check mark or detail button) and the separator line along the bottom.
class TableCellPainter {
public:
    static void paint(QPainter& p, const ui::TableViewCell& cell);
};

} // namespace qthost
