#pragma once

#include <optional>
#include <string>

namespace qthost {

// The first time of minutes and seconds in a text ("00:05" in "00:05/00:25"), in seconds, with the text before
// and after it, as a flow reads a player's clock on screen.
struct ClockText {
    std::string before;
    int seconds = 0;
    std::string after;

    // None when the text holds no time.
    static std::optional<ClockText> read(const std::string& text);
};

} // namespace qthost
