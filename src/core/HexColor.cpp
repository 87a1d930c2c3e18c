/*
 * Puts a default behind the parser's optional result, so callers always get a colour.
 */
#include "core/HexColor.h"

ui::Color HexColor::colorWithHexString(const std::string& text)
{
    return ui::Color::fromHex(text).value_or(ui::Color::black());
}
