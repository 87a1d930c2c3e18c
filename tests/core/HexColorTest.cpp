#include "core/HexColor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hex_color_test {

TEST(HexColorTest, ReadsThreePairsAfterTheOptionalPrefixes)
{
    struct Case {
        const char* text;
        int r, g, b;
    };
    const Case cases[] = {
        {"#FF8800", 255, 136, 0},   {"ff8800", 255, 136, 0},   {" 0xff8800 ", 255, 136, 0},
        {"0X#FF8800", 255, 136, 0}, {"#0X12AB34", 0, 0x12, 0xAB}, // only "#" goes: the pairs are "0X", "12", "AB"
        {"#3FA9F5CC", 0x3F, 0xA9, 0xF5},                           // a fourth pair sets no alpha
        {"1G2233", 1, 0x22, 0x33},                                 // reading stops at the first non-digit
        {"#12", 0, 0, 0},                                          // too short: black
    };
    for (const Case& c : cases) {
        const ui::Color color = HexColor::colorWithHexString(c.text);
        EXPECT_EQ(std::lround(color.r * 255), c.r) << c.text;
        EXPECT_EQ(std::lround(color.g * 255), c.g) << c.text;
        EXPECT_EQ(std::lround(color.b * 255), c.b) << c.text;
        EXPECT_DOUBLE_EQ(color.a, 1.0) << c.text;
    }
}

} // namespace hex_color_test
