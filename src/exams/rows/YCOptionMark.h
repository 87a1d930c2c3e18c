#pragma once

#include "platform/ui/Button.h"

#include <cstddef>
#include <string>

// The letters of a question's options and the picture of an option's button.
class YCOptionMark {
public:
    static constexpr const char* kChosenPicture = "unselect";
    static constexpr const char* kNormalPicture = "yc_option_normal";
    static constexpr int kTagBase = 100;

    // "A" to "E" by position from 0; "" past the fifth.
    static std::string letterAt(std::size_t position);
    // Sets the button's picture on every fill, so a reused row never keeps another question's mark.
    static void show(ui::Button& button, std::size_t position, const std::string& chosenLetter);
};
