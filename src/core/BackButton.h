#pragma once

#include "platform/ui/BarButtonItem.h"

namespace ui {
class ViewController;
}

// The "返回" button on the left of a screen's navigation bar.
class BackButton {
public:
    // Tapping it pops the screen off its navigation stack.
    static void install(ui::ViewController& screen);
    // Tapping it runs the screen's own way back (one that saves, tells others or pops further first).
    static void install(ui::ViewController& screen, ui::BarButtonItem::Action action);
};
