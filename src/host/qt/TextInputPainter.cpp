#include "host/qt/TextInputPainter.h"

#include "host/qt/QtConvert.h"
#include "host/qt/QtFontMetrics.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <QFontMetricsF>

namespace qthost {

namespace {
Qt::Alignment alignment(ui::TextAlignment a)
{
    switch (a) {
    case ui::TextAlignment::Center: return Qt::AlignHCenter;
    case ui::TextAlignment::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}
} // namespace

void TextInputPainter::paint(QPainter& p, const ui::TextInput& input)
{
    const auto* field = dynamic_cast<const ui::TextField*>(&input);
    const auto* view = dynamic_cast<const ui::TextView*>(&input);
    QRectF box = toQt(field ? field->textRect() : input.bounds());
    if (view) {
        const ui::EdgeInsets& in = view->textContainerInset;
        box = box.adjusted(in.left, in.top, -in.right, -in.bottom);
    }
    if (field && field->borderStyle != ui::TextBorderStyle::None) {
        p.setPen(QColor(200, 200, 200));
        p.drawRoundedRect(toQt(input.bounds()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        box = box.adjusted(6, 0, -6, 0);
    }
    const QFont font = QtFontMetrics::toQFont(input.font);
    p.setFont(font);
    const bool placeholder = field && field->isPlaceholderShown();
    const QString text = QString::fromStdString(placeholder ? field->placeholder : input.displayText());
    p.setPen(toQt(placeholder ? field->placeholderColor : input.textColor));
    const int flags = int(alignment(input.textAlignment)) | (view ? Qt::AlignTop | Qt::TextWordWrap : Qt::AlignVCenter);
    QRectF used;
    p.drawText(box, flags, text, &used);
    if (!input.isEditing()) return;
    const double caretX = placeholder || text.isEmpty() ? box.left() : used.right();
    const QFontMetricsF metrics(font);
    const double top = view ? used.bottom() - metrics.height() : box.center().y() - metrics.height() / 2;
    p.setPen(QPen(QColor(0, 122, 255), 2));
    p.drawLine(QPointF(caretX + 1, top), QPointF(caretX + 1, top + metrics.height()));
}

} // namespace qthost
