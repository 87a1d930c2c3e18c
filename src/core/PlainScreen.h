#pragma once

#include <string>

namespace ui {
class ViewController;
}

// The set-up of a screen that is a title over a list or a page of its own: the title, the "返回" button that
// pops the screen, and a white page under them when the screen builds no view of its own.
class PlainScreen {
public:
    static void setUp(ui::ViewController& screen, std::string title);
};
