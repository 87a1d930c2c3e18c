/*
 * Draws text inputs by laying their text out in a TextBlock and placing the caret from that
 * block's own measurements. For a field, the border comes first and yields the area left for the
 * text, then come the text with its caret and the clear button; a text view has text and caret
 * only. Both kinds move the text by just enough to show the caret, and only while editing. Clips
 * set on the way are undone by the painter's save and restore.
 */
#include "host/qt/TextInputPainter.h"

#include "host/qt/QtConvert.h"
#include "host/qt/QtFontMetrics.h"
#include "host/qt/TextBlock.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QTextCharFormat>
#include <algorithm>

namespace qthost {

namespace {
constexpr double kInset = 7;
constexpr double kClearDiameter = 16;

Qt::Alignment alignment(ui::TextAlignment a)
{
    switch (a) {
    case ui::TextAlignment::Center: return Qt::AlignHCenter;
    case ui::TextAlignment::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

// Secure entry shows bullets larger and bolder than the text, so that they can be counted.
QFont bulletFont(const ui::Font& font)
{
    // The bullets are a fifth larger than the text: size 15 gives 18.
    QFont f = QtFontMetrics::toQFont(font.withSize(font.size * 1.2));
    f.setBold(true);
    return f;
}
} // namespace

// Returns the area left for the text. The rounded style also leaves its box set as a clip on the
// painter, which lasts until the restore in paint().
QRectF TextInputPainter::border(QPainter& p, const ui::TextField& field)
{
    const QRectF r = toQt(field.bounds());
    const QRectF edge = r.adjusted(0.5, 0.5, -0.5, -0.5);
    switch (field.borderStyle) {
    case ui::TextBorderStyle::None: return r;
    case ui::TextBorderStyle::RoundedRect: {
        QPainterPath box;
        box.addRoundedRect(edge, 5, 5);
        p.fillPath(box, Qt::white);
        p.strokePath(box, QPen(QColor(204, 204, 204), 1));
        p.setClipPath(box, Qt::IntersectClip);
        break;
    }
    case ui::TextBorderStyle::Line:
        p.setPen(QPen(QColor(30, 30, 30), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(edge);
        break;
    case ui::TextBorderStyle::Bezel:
        // A sunken edge: dark above and left, light below and right.
        p.setPen(QPen(QColor(150, 150, 150), 1));
        p.drawLine(edge.topLeft(), edge.topRight());
        p.drawLine(edge.topLeft(), edge.bottomLeft());
        p.setPen(QPen(QColor(215, 215, 215), 1));
        p.drawLine(edge.bottomLeft(), edge.bottomRight());
        p.drawLine(edge.topRight(), edge.bottomRight());
        break;
    }
    return r.adjusted(kInset, 0, -kInset, 0);
}

void TextInputPainter::clearButton(QPainter& p, const ui::TextField& field)
{
    if (!field.isClearButtonShown()) return;
    const ui::Rect text = field.textRect();
    // The circle starts 4 after the text area but ends at least 2 before the field's right edge.
    // In a field 200 wide the centre is at most 200 - 8 - 2 = 190, so the circle then covers 182
    // to 198.
    const QPointF c(std::min(text.maxX() + 4 + kClearDiameter / 2, field.bounds().width() - kClearDiameter / 2 - 2),
                    field.bounds().midY());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(180, 180, 185));
    p.drawEllipse(c, kClearDiameter / 2, kClearDiameter / 2);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    const double a = kClearDiameter * 0.18;
    p.drawLine(c + QPointF(-a, -a), c + QPointF(a, a));
    p.drawLine(c + QPointF(-a, a), c + QPointF(a, -a));
}

void TextInputPainter::fieldText(QPainter& p, const ui::TextField& field, const QRectF& box)
{
    const bool placeholder = field.isPlaceholderShown();
    const bool secure = field.secureTextEntry && !placeholder;
    const QString text = QString::fromStdString(placeholder ? field.placeholder : field.displayText());
    QTextCharFormat format;
    format.setFont(secure ? bulletFont(field.font) : QtFontMetrics::toQFont(field.font));
    format.setForeground(toQt(placeholder ? field.placeholderColor : field.textColor));
    // Set after setFont(), which would overwrite the spacing with the font's own.
    if (secure) format.setFontLetterSpacing(115);
    TextBlock::Style style;
    style.alignment = alignment(field.textAlignment);
    style.maxLines = 1;
    // While editing the line is laid out in full and moved so that the caret stays in view.
    style.mode = field.isEditing() ? ui::LineBreakMode::Clipping : ui::LineBreakMode::TruncatingTail;
    // At width 0 the block neither wraps nor aligns the line, so the caret can be measured along
    // the whole text; alignedOffset() brings the alignment back below.
    const double width = field.isEditing() ? 0 : box.width();
    const TextBlock block(text, {{0, static_cast<int>(text.size()), format}}, format.font(), width, style);
    // The selection may end past the text laid out here, so the caret stops at the text's end.
    const int caretAt = placeholder ? 0 : static_cast<int>(std::min<std::size_t>(field.selectedRange().end(),
                                                                                  text.size()));
    const double caretX = placeholder ? 0 : block.cursorX(caretAt);
    // With a box 100 wide and the caret at 130 the shift is 32: the caret lands at 98 and its
    // line, 2 wide, just fits. A caret that already fits gives 0.
    const double shift = field.isEditing() ? std::max(0.0, caretX - box.width() + 2) : 0;
    // Taken from the field's own font, so the caret does not grow with the larger bullets.
    const double lineHeight = QFontMetricsF(QtFontMetrics::toQFont(field.font)).height();
    p.save();
    // The clip reaches 2 further right, the width of the caret, so that a caret standing at the
    // box's right edge is still seen.
    p.setClipRect(box.adjusted(0, 0, 2, 0), Qt::IntersectClip);
    // When not editing, the block was laid out at the box's width and its lines are already
    // aligned; an offset would move them twice.
    const double left = box.left() + (field.isEditing() ? block.alignedOffset(box.width()) : 0);
    block.draw(p, {left - shift, box.center().y() - block.height() / 2});
    if (field.isEditing()) caret(p, left - shift + caretX, box.center().y() - lineHeight / 2, lineHeight);
    p.restore();
}

void TextInputPainter::caret(QPainter& p, double x, double top, double height)
{
    p.setPen(QPen(QColor(0, 122, 255), 2));
    // The pen is 2 wide and centred on its line, so adding 1 puts the caret's left edge at x.
    p.drawLine(QPointF(x + 1, top), QPointF(x + 1, top + height));
}

void TextInputPainter::paint(QPainter& p, const ui::TextInput& input)
{
    if (const auto* field = dynamic_cast<const ui::TextField*>(&input)) {
        p.save();
        // The outer save and restore keep the border's clip from reaching whatever is painted
        // next, while the text and the clear button still fall under it.
        const QRectF inside = border(p, *field);
        const QRectF text = toQt(field->textRect()).intersected(inside);
        fieldText(p, *field, text);
        clearButton(p, *field);
        p.restore();
        return;
    }
    if (const auto* view = dynamic_cast<const ui::TextView*>(&input)) viewText(p, *view);
}

void TextInputPainter::viewText(QPainter& p, const ui::TextView& view)
{
    const ui::EdgeInsets& in = view.textContainerInset;
    const QRectF box = toQt(view.bounds()).adjusted(in.left, in.top, -in.right, -in.bottom);
    const QString text = QString::fromStdString(view.displayText());
    QTextCharFormat format;
    format.setFont(QtFontMetrics::toQFont(view.font));
    format.setForeground(toQt(view.textColor));
    TextBlock::Style style;
    style.alignment = alignment(view.textAlignment);
    style.mode = ui::LineBreakMode::WordWrapping;
    // Laid out at the box's width, so the alignment is already in the lines and in the caret's x.
    const TextBlock block(text, {{0, static_cast<int>(text.size()), format}}, format.font(), box.width(), style);
    const int caretAt = static_cast<int>(std::min<std::size_t>(view.selectedRange().end(), text.size()));
    // The caret's top and height are those of its line in the block. A line at 110 that is 20
    // high, in a box 100 high, shifts the text up by 30, so its bottom meets the box's bottom.
    const TextBlock::Caret c = block.caret(caretAt);
    // The text scrolls up so that the caret's line stays in view while editing.
    const double shift = view.isEditing() ? std::max(0.0, c.top + c.height - box.height()) : 0;
    p.save();
    // The clip is the whole view and not the inset box, so scrolled text still shows in the
    // margins.
    p.setClipRect(toQt(view.bounds()), Qt::IntersectClip);
    block.draw(p, {box.left(), box.top() - shift});
    if (view.isEditing()) caret(p, box.left() + c.x, box.top() - shift + c.top, c.height);
    p.restore();
}

} // namespace qthost
