/*
 * Turns text entry into focus, key presses, pastes and composition on a text input. Each entry
 * method focuses the input first and gives up with 0 or false when it does not begin editing. Keys
 * go through UiDriver to the first responder, while paste and composition call the input directly
 * and then settle.
 */
#include "support/TextInputDriver.h"

#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Utf8.h"

namespace testsupport {

bool TextInputDriver::focus(ui::TextInput& input)
{
    if (!input.isEditing()) ui_.tap(input);
    return input.isEditing();
}

int TextInputDriver::type(ui::TextInput& input, const std::string& text)
{
    if (!focus(input)) return 0;
    int taken = 0;
    for (char32_t c : ui::utf8::decode(text)) {
        const std::string before = input.text();
        ui_.pressKey({ui::KeyPress::Key::Character, ui::utf8::encode(std::u32string(1, c))});
        // Counts changes of the text, not key presses: a character the input refuses leaves the
        // text as it was and adds nothing.
        if (input.text() != before) ++taken;
    }
    return taken;
}

int TextInputDriver::backspace(ui::TextInput& input, int times)
{
    if (!focus(input)) return 0;
    int taken = 0;
    for (int i = 0; i < times; ++i) {
        const std::string before = input.text();
        ui_.pressKey({ui::KeyPress::Key::Backspace, {}});
        // On an empty text a backspace changes nothing, so the result can be less than `times`.
        if (input.text() != before) ++taken;
    }
    return taken;
}

bool TextInputDriver::pasteText(ui::TextInput& input, const std::string& text)
{
    if (!focus(input)) return false;
    ui::Pasteboard::general().setString(text);
    const bool taken = input.paste();
    ui_.settle();
    return taken;
}

bool TextInputDriver::compose(ui::TextInput& input, const std::vector<std::string>& steps, const std::string& final)
{
    if (!focus(input)) return false;
    for (const auto& step : steps) input.setMarkedText(step);
    const bool taken = input.commitMarkedText(final);
    ui_.settle();
    return taken;
}

} // namespace testsupport
