#pragma once

#include "support/UiDriver.h"

#include <string>
#include <vector>

namespace ui {
class TextInput;
}

namespace testsupport {

// Types into text fields and text views as a user would: a tap to focus, then one key press per character,
// backspaces, a paste of the pasteboard's text, and an input method composing and committing.
class TextInputDriver {
public:
    explicit TextInputDriver(UiDriver& ui) : ui_(ui) {}

    // Taps the input unless it is editing already; false when it did not begin editing.
    bool focus(ui::TextInput& input);
    // Focuses and types each character as a key press; returns how many were taken into the text.
    int type(ui::TextInput& input, const std::string& text);
    int backspace(ui::TextInput& input, int times = 1);
    bool pasteText(ui::TextInput& input, const std::string& text);
    // Composes through `steps` (each the whole composing text) and commits `final`.
    bool compose(ui::TextInput& input, const std::vector<std::string>& steps, const std::string& final);

private:
    UiDriver& ui_;
};

} // namespace testsupport
