/*
 * Adapts the shared spoken row by giving its parts their names and its texts their extra height.
 */
#pragma once

#include "exams/rows/YCVoiceRowCell.h"

// The row of the spoken item being asked.
class YCVoiceSelectedTableViewCell : public YCVoiceRowCell {
public:
    static constexpr const char* kIdentifier = "YCVoiceSelectedTableViewCell";
    YCVoiceSelectedTableViewCell() : YCVoiceRowCell(kIdentifier, "questionNameLabel", "questionImage") {}

    // Hides the base's three-argument function, hence the qualified call: text measured at 50
    // gives 74.
    static double heightOfText(const std::string& text, ui::Size size)
    {
        return YCVoiceRowCell::heightOfText(text, size, 24);
    }
    ui::Label& questionNameLabel() { return label(); }
    ui::ImageView& questionImage() { return image(); }
};
