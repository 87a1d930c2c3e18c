#pragma once

#include <string>

namespace ui {
class ViewController;
}

// The set-up shared by screens that are not built yet: a title and a "返回" button on the navigation bar
// that pops the screen, over a white page (the plain view the screen makes when it builds none of its own).
class PlainScreen {
public:
    static void setUp(ui::ViewController& screen, std::string title);
};
