#pragma once

#include "platform/ui/Color.h"

#include <string>

// A colour from hexadecimal text for the gallery and the messaging screens: `ui::Color::fromHex`, black when
// the text yields nothing.
class HexColor {
public:
    static ui::Color colorWithHexString(const std::string& text);
};
