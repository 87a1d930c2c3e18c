/*
 * Adapts the shared spoken row by naming its parts and adding no height to its texts.
 */
#pragma once

#include "exams/rows/YCVoiceRowCell.h"

// The row of a spoken item not being asked.
class YCVoiceUnselectedTableViewCell : public YCVoiceRowCell {
public:
    static constexpr const char* kIdentifier = "YCVoiceUnselectedTableViewCell";
    YCVoiceUnselectedTableViewCell() : YCVoiceRowCell(kIdentifier, "questionLabel", "questionUnImage") {}

    // Hides the base's three-argument function, hence the qualified call: text measured at 50
    // stays 50.
    static double heightOfText(const std::string& text, ui::Size size)
    {
        return YCVoiceRowCell::heightOfText(text, size, 0);
    }
    ui::Label& questionLabel() { return label(); }
    ui::ImageView& questionUnImage() { return image(); }
};
