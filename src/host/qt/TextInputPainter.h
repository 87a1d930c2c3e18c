#pragma once

#include <QPainter>

namespace ui {
class TextInput;
}

namespace qthost {

// Paints a text field or text view: its text (bullets for secure entry) or its grey placeholder, the
// composing text underlined, and a caret while it is editing.
class TextInputPainter {
public:
    static void paint(QPainter& p, const ui::TextInput& input);
};

} // namespace qthost
