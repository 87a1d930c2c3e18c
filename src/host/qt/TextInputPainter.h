#pragma once

#include <QFont>
#include <QPainter>

namespace ui {
class TextField;
class TextInput;
class TextView;
}

namespace qthost {

// Paints a text field or text view. A field shows its border style (a white rounded box, a line, a bezel or
// nothing), its text on one line scrolled so that the caret stays in view (shortened with "…" while not
// editing), readable bullets for secure entry, its grey placeholder, the clear button when shown, and a caret
// while it is editing; a text view wraps its text from the top, clipped to its bounds, with the caret after
// the character before it and the text scrolled up to keep the caret in view.
class TextInputPainter {
public:
    static void paint(QPainter& p, const ui::TextInput& input);

private:
    static QRectF border(QPainter& p, const ui::TextField& field);
    static void clearButton(QPainter& p, const ui::TextField& field);
    static void fieldText(QPainter& p, const ui::TextField& field, const QRectF& box);
    static void viewText(QPainter& p, const ui::TextView& view);
    static void caret(QPainter& p, double x, double top, double height);
};

} // namespace qthost
