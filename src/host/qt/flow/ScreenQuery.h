#pragma once

#include "platform/ui/Geometry.h"

#include <string>
#include <vector>

namespace ui {
class NavigationController;
class View;
} // namespace ui

namespace qthost {

// What a person sees on the running application's screen and where they touch it: the places showing a
// text (a label, a button title, an empty text field's placeholder, a segment's title, a picker row turned
// into view, or a view's accessibility name), on screen and not hidden, topmost window first.
class ScreenQuery {
public:
    // A view, or the part of it (in its own coordinates) that shows the text.
    struct Spot {
        const ui::View* view;
        ui::Rect area;
    };

    static std::vector<Spot> showing(const std::string& text);
    // Every text on screen, one per line, for reports of failed steps.
    static std::string visibleTexts();
    // A touch down and up at a point of the screen, through the windows' hit-testing; false when no
    // window takes it.
    static bool tapAt(ui::Point point);
    static bool tap(const Spot& spot);
    static bool tap(const ui::View& view);
    // The navigation stack of the screen on top, if any.
    static ui::NavigationController* topNavigation();
};

} // namespace qthost
