#pragma once

#include <string>

namespace ui {
class ViewController;
}

// The set-up shared by screens that are not built yet: a title and a "返回" button on the navigation bar
// that pops the screen.
class PlainScreen {
public:
    static void setUp(ui::ViewController& screen, std::string title);
};
