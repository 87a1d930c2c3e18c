/*
 * Finds the first minutes-and-seconds time in a text and splits the text around it, so "at 01:05
 * now" gives 65 seconds.
 */
#include "host/qt/flow/ClockText.h"

#include <regex>

namespace qthost {

std::optional<ClockText> ClockText::read(const std::string& text)
{
    static const std::regex time("([0-9]+):([0-5][0-9])");
    std::smatch found;
    if (!std::regex_search(text, found, time)) return std::nullopt;
    return ClockText{found.prefix().str(), std::stoi(found[1].str()) * 60 + std::stoi(found[2].str()), found.suffix().str()};
}

} // namespace qthost
