/*
 * Ties an option's position to its letter, button picture and tag, and gives option rows common
 * measures.
 */
#include "exams/rows/YCOptionMark.h"

#include "exams/views/MPUtils.h"
#include "exams/views/YCHeight.h"

std::string YCOptionMark::letterAt(std::size_t position)
{
    static const char* const letters[] = {"A", "B", "C", "D", "E"};
    // The 5 is the length of the array; change them together.
    return position < 5 ? letters[position] : "";
}

void YCOptionMark::show(ui::Button& button, std::size_t position, const std::string& chosenLetter)
{
    // Without the empty check, an option past the fifth, whose letter is "", would match an empty
    // answer and look chosen.
    const bool chosen = !chosenLetter.empty() && letterAt(position) == chosenLetter;
    const std::string name = chosen ? kChosenPicture : kNormalPicture;
    button.setImage(ui::Image::named(MPUtils::deviceIsIpad() ? name + "_ipad" : name));
    button.setTag(kTagBase + static_cast<int>(position));
}

ui::Rect YCOptionMark::buttonFrame(ui::Size row)
{
    const double side = YCHeight::sized(36, 28);
    return {YCHeight::rowInset(), (row.height - side) / 2, side, side};
}

double YCOptionMark::textLeft() { return YCHeight::sized(72, 42); }
