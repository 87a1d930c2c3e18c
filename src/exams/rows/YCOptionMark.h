#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Geometry.h"

#include <cstddef>
#include <string>

// The letters of a question's options, the picture of an option's button and where an option row places the
// button and its text (a tablet's button is its larger picture's size, further in from the edge).
class YCOptionMark {
public:
    static constexpr const char* kChosenPicture = "unselect";
    static constexpr const char* kNormalPicture = "yc_option_normal";
    static constexpr int kTagBase = 100;

    // "A" to "E" by position from 0; "" past the fifth.
    static std::string letterAt(std::size_t position);
    // Sets the button's picture on every fill, so a reused row never keeps another question's mark.
    static void show(ui::Button& button, std::size_t position, const std::string& chosenLetter);
    // The button at the row's left inset, centred in the row's height.
    static ui::Rect buttonFrame(ui::Size row);
    // Where the option's letter or text starts, right of the button.
    static double textLeft();
};
