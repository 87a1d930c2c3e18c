/*
 * Lets a text field's owner answer questions about editing and hear of its steps; the bool
 * operations default to true and the void ones do nothing, so an implementer overrides just those
 * it needs.
 */
#pragma once

#include "platform/ui/TextRange.h"

#include <string>

namespace ui {

class TextField;

// Optional operations of a text field's delegate; the defaults allow everything.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    // The range counts UTF-16 units while the string is UTF-8, so the range can't index a
    // std::string's bytes directly.
    virtual bool textFieldShouldChangeCharacters(TextField&, TextRange, const std::string&) { return true; }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

} // namespace ui
