#include "exams/rows/YCOptionMark.h"

#include "exams/views/MPUtils.h"

std::string YCOptionMark::letterAt(std::size_t position)
{
    static const char* const letters[] = {"A", "B", "C", "D", "E"};
    return position < 5 ? letters[position] : "";
}

void YCOptionMark::show(ui::Button& button, std::size_t position, const std::string& chosenLetter)
{
    const bool chosen = !chosenLetter.empty() && letterAt(position) == chosenLetter;
    const std::string name = chosen ? kChosenPicture : kNormalPicture;
    button.setImage(ui::Image::named(MPUtils::deviceIsIpad() ? name + "_ipad" : name));
    button.setTag(kTagBase + static_cast<int>(position));
}
