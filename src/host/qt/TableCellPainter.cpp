/*
 * Paints a row's decorations in a fixed order: the marked background first, so that it lies under
 * the separator, then the accessory.
 */
#include "host/qt/TableCellPainter.h"

#include "host/qt/QtConvert.h"
#include "platform/ui/TableViewCell.h"

#include <QPainterPath>

namespace qthost {

void TableCellPainter::paint(QPainter& p, const ui::TableViewCell& cell)
{
    const QRectF r = toQt(cell.bounds());
    const bool marked = cell.isSelected() || cell.isHighlighted();
    if (marked && cell.selectionStyle != ui::TableViewCellSelectionStyle::None) p.fillRect(r, QColor(217, 217, 217));
    if (!cell.isSeparatorHidden()) {
        p.setPen(QPen(cell.separatorColor ? toQt(*cell.separatorColor) : QColor(200, 199, 204), 0.5));
        // The pen is 0.5 wide, so centring it 0.25 above the bottom edge keeps the whole line
        // inside the row.
        p.drawLine(QPointF(r.left() + 15, r.bottom() - 0.25), QPointF(r.right(), r.bottom() - 0.25));
    }
    // A cell with its own accessory view gets no built-in one.
    if (cell.accessoryView()) return;
    // In a 320x44 row at the origin the centre is (300, 22), which puts the chevron's tip at (303,
    // 22).
    const QPointF c(r.right() - 20, r.center().y());
    QPainterPath path;
    switch (cell.accessoryType) {
    case ui::TableViewCellAccessory::DisclosureIndicator:
        path.moveTo(c + QPointF(-3, -6));
        path.lineTo(c + QPointF(3, 0));
        path.lineTo(c + QPointF(-3, 6));
        p.setPen(QPen(QColor(199, 199, 204), 2));
        break;
    case ui::TableViewCellAccessory::Checkmark:
        path.moveTo(c + QPointF(-6, 0));
        path.lineTo(c + QPointF(-2, 5));
        path.lineTo(c + QPointF(6, -6));
        p.setPen(QPen(QColor(0, 122, 255), 2));
        break;
    case ui::TableViewCellAccessory::DetailDisclosureButton:
        p.setPen(QPen(QColor(0, 122, 255), 1.5));
        p.drawEllipse(c, 9, 9);
        p.drawText(QRectF(c.x() - 9, c.y() - 9, 18, 18), Qt::AlignCenter, "i");
        return;
    case ui::TableViewCellAccessory::None: return;
    }
    // drawPath also fills with the current brush, which would close the open chevron or check mark
    // into a solid shape.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

} // namespace qthost
