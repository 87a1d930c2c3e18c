#pragma once

#include "platform/ui/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {
class NavigationController;
class View;
} // namespace ui

namespace qthost {

// What a person sees on the running application's screen and where they touch it: the places showing a
// text (a label, a button title, a text field's or text view's text or an empty field's placeholder, a
// segment's title, a picker row turned into view, or a view's accessibility name), on screen, not hidden
// and not under a shade, topmost window first.
class ScreenQuery {
public:
    // A view, or the part of it (in its own coordinates) that shows the text.
    struct Spot {
        const ui::View* view;
        ui::Rect area;
    };

    enum class Covered { Left, Included };
    // The spots showing `text`; those under a shade only when asked for.
    static std::vector<Spot> showing(const std::string& text, Covered covered = Covered::Left);
    // Every text on screen, one per line, for reports of failed steps.
    static std::string visibleTexts();
    // The first text on screen that reads a time at or past `sample`'s, with the same text around it: for
    // "00:05/00:25", "00:05/00:25" or "00:17/00:25" (a player's clock that passed 5 s), not "00:04/00:25" nor
    // "00:30/00:40"; none when no text on screen does.
    static std::optional<std::string> showingTimeAtOrPast(const std::string& sample);
    // A touch down and up at a point of the screen, through the windows' hit-testing; false when no
    // window takes it.
    static bool tapAt(ui::Point point);
    static bool tap(const Spot& spot);
    static bool tap(const ui::View& view);
    // Whether the spot's view takes touches as far as the kit's controls go: neither it nor a view holding it
    // is a disabled control.
    static bool isEnabled(const Spot& spot);
    // The view a touch at the spot would reach instead of the spot's own view (nor one inside it, nor one
    // holding it); nullptr when the touch reaches the spot.
    static const ui::View* coveringView(const Spot& spot);
    // Whether nothing on screen moves of itself: no view or layer animation runs on a view on screen (a
    // spinner's endless one keeps the screen moving), no wheel turns and no list scrolls on.
    static bool isStill();
    // The back button a person would tap: the left button of a shown navigation bar (its back button or the
    // screen's own left item), else a button of the screen titled "返回" or named "back", "backButton" or
    // "backBtn"; none when the screen offers no way back (the kit has no swipe back).
    static std::optional<Spot> backButton();
    // The navigation stack of the screen on top, if any.
    static ui::NavigationController* topNavigation();
};

} // namespace qthost
