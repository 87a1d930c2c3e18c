#pragma once

#include "platform/ui/Color.h"

#include <string>

// The messaging screens' colour from hexadecimal text: the gallery's one operation (HexColor), under the
// name the messaging screens use.
class MyTextColor {
public:
    static ui::Color colorWithHexString(const std::string& text);
};
