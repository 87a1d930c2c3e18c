/*
 * Delegates to HexColor, so both names parse a text identically.
 */
#include "messaging/MyTextColor.h"

#include "dubbing/HexColor.h"

ui::Color MyTextColor::colorWithHexString(const std::string& text) { return HexColor::colorWithHexString(text); }
