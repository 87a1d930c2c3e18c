#pragma once

#include <string>

namespace ui {

// A key pressed on the keyboard: a named key or the text it types.
struct KeyPress {
    enum class Key { Character, Return, Backspace, Delete, Escape, Tab, Left, Right, Up, Down };
    Key key = Key::Character;
    std::string text;  // UTF-8 text for Character presses
};

} // namespace ui
