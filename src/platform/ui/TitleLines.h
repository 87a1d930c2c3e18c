#pragma once

#include "platform/ui/Font.h"

#include <string>

namespace ui {

class Label;

// A name shown whole where it can be (a book's edition, grade, term and kind): on one line in its type, or
// shrunk on that line down to `floor` of the type; a name too long for that takes two lines of the shrunk
// type, and only then is its end cut. One rule for every place that shows such a name.
class TitleLines {
public:
    struct Fit {
        Font font;     // the type the lines start in (a one-line name may still shrink down to the floor)
        int lines = 1; // 1 or 2
        double height = 0;
    };

    static Fit measure(const std::string& text, const Font& font, double width, double floor);
    // Gives `label` the text, type, line count and shrinking that `measure` finds; returns the height the
    // text takes, for the caller to place the label.
    static double apply(Label& label, const std::string& text, const Font& font, double width, double floor);
};

} // namespace ui
