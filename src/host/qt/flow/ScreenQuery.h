#pragma once

#include "platform/ui/Geometry.h"

#include <string>
#include <vector>

namespace ui {
class NavigationController;
class View;
} // namespace ui

namespace qthost {

// What a person sees on the running application's screen and where they touch it: views showing a text
// (a label, a button title, an empty text field's placeholder or an accessibility name), on screen and
// not hidden, topmost window first.
class ScreenQuery {
public:
    static std::vector<ui::View*> showing(const std::string& text);
    // Every text on screen, one per line, for reports of failed steps.
    static std::string visibleTexts();
    // A touch down and up at a point of the screen, through the windows' hit-testing; false when no
    // window takes it.
    static bool tapAt(ui::Point point);
    static bool tap(const ui::View& view);
    // The navigation stack of the screen on top, if any.
    static ui::NavigationController* topNavigation();
};

} // namespace qthost
