#pragma once

#include "platform/ui/Color.h"

#include <string>

// The gallery's (and the messaging screens') colour from hexadecimal text: `ui::Color::fromHex`, black when
// the text yields nothing.
class HexColor {
public:
    static ui::Color colorWithHexString(const std::string& text);
};
