#include "cardscan/CardImages.h"
#include "cardscan/reader/AcrStrings.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace acr;
using cardtest::ImagePtr;

namespace {

// A synthetic strip on a gray picture: `cells` outlined bubbles of 24 pixels along y = 40 from x = 8
// (paper 232, ink 24), marks filled, residues painted as erased marks of the given strength, then
// `light` applied to every pixel (x, y, value) -> value, as a fold or a shadow would.
struct StripCase {
    const char* name;
    int cells;
    std::vector<int> marks;
    std::map<int, double> residues;
    std::function<double(int, int)> light; // brightness factor at (x, y); empty: even light
    int32_t expected;
};

constexpr int kPitch = 24, kLeft = 8, kAxis = 40;

int32_t readStrip(const StripCase& c) {
    const int width = 2 * kLeft + c.cells * kPitch;
    cardgen::CardCanvas canvas(width, 2 * kAxis, 232, 24);
    for (int i = 0; i < c.cells; ++i) canvas.ring(kLeft + (i + 0.5) * kPitch, kAxis, kPitch / 2.0, kPitch / 2.0 - 2);
    for (int i : c.marks) canvas.disc(kLeft + (i + 0.5) * kPitch, kAxis, kPitch / 2.0);
    for (const auto& [i, strength] : c.residues) canvas.smudge(kLeft + (i + 0.5) * kPitch + 1, kAxis - 1, kPitch / 2.0 + 1, strength);
    ImagePtr picture = cardtest::picture(canvas);
    if (c.light)
        for (int y = 0; y < picture->height; ++y)
            for (int x = 0; x < picture->width; ++x) {
                uint8_t& v = picture->data[size_t(y) * picture->bytesPerRow + x];
                v = uint8_t(std::lround(v * c.light(x, y)));
            }
    ImagePtr strip = cardtest::gray(width, 2 * kAxis, 0); // no ink outline: the cells stay on the axis
    AcrString s;
    s.localStartX = kLeft, s.localStartY = kAxis, s.localEndX = kLeft + c.cells * kPitch, s.localEndY = kAxis;
    s.cellCount = c.cells;
    EXPECT_EQ(readAcrString(strip.get(), picture.get(), {0, 0}, &s), 1) << c.name;
    return s.marks;
}

// A fold through x = foldX: the right side in its shade (brightness `shade`), a darker crease on the line.
std::function<double(int, int)> fold(double foldX, double shade) {
    return [=](int x, int) { return std::fabs(x - foldX) < 1 ? 0.8 : x > foldX ? shade : 1.0; };
}

// A fold along the strip, through y = foldY: the side below in its shade.
std::function<double(int, int)> foldAlong(double foldY, double shade) {
    return [=](int, int y) { return std::fabs(y - foldY) < 1 ? 0.8 : y > foldY ? shade : 1.0; };
}

} // namespace

// The strip rule on synthetic strips: a mark is clearly darker than the strip's palest cell and than
// the paper; an erased mark's residue (its share of the ink's darkness) lies well between; a shade
// over part of a strip is not a mark; what cannot be told is unreadable, never guessed.
TEST(AcrCells, StripsAreJudgedAgainstTheirOwnCells) {
    const int32_t u = kAcrUnreadable;
    const std::vector<StripCase> cases{
        {"one mark", 4, {2}, {}, {}, 4},
        {"one digit", 10, {6}, {}, {}, 1 << 6},
        {"residue 5 %", 4, {2}, {{0, 0.05}}, {}, 4},
        {"residue 10 %", 4, {2}, {{0, 0.10}}, {}, 4},
        {"residue 20 %", 4, {2}, {{3, 0.20}}, {}, 4},
        {"residue 30 %", 4, {2}, {{1, 0.30}}, {}, 4},
        {"digit with residues 15 and 30 %", 10, {6}, {{4, 0.15}, {0, 0.30}}, {}, 1 << 6},
        {"two marks in an answer", 4, {0, 3}, {}, {}, 9},
        {"two marks in a digit strip", 10, {4, 6}, {}, {}, u},
        {"no mark", 4, {}, {}, {}, 0},
        {"no digit", 10, {}, {}, {}, 0},
        {"residue 5 % alone", 10, {}, {{9, 0.05}}, {}, 0},
        {"residue 30 % alone", 10, {}, {{9, 0.30}}, {}, u},
        {"half a mark's darkness beside a mark", 4, {1}, {{2, 0.55}}, {}, u},
        {"a shaded strip", 10, {3}, {}, [](int, int) { return 0.55; }, 1 << 3},
        {"a shade growing along the strip", 10, {8}, {}, [](int x, int) { return 1.0 - x / 500.0; }, 1 << 8},
        {"a fold between cells", 10, {1}, {}, fold(kLeft + 5 * kPitch, 0.75), 1 << 1},
        {"a fold through a cell", 4, {0}, {}, fold(kLeft + 2.2 * kPitch, 0.75), 1},
        {"a fold through a marked cell", 4, {2}, {}, fold(kLeft + 2.5 * kPitch, 0.7), 4},
        {"a blank strip straddling a fold", 10, {}, {}, fold(kLeft + 6.1 * kPitch, 0.78), 0},
        {"a deep fold over most of a blank cell", 10, {}, {}, fold(kLeft + 6.1 * kPitch, 0.7), 0},
        {"a mark in a deep fold's shade", 10, {7}, {}, fold(kLeft + 6.1 * kPitch, 0.7), 1 << 7},
        {"a mark beside a deep fold's shade", 10, {5}, {}, fold(kLeft + 6.1 * kPitch, 0.7), 1 << 5},
        {"a deep fold along a blank strip", 10, {}, {}, foldAlong(kAxis + 3, 0.7), 0},
        {"a deep fold along a strip with a mark", 4, {1}, {}, foldAlong(kAxis - 2, 0.7), 2},
    };
    for (const StripCase& c : cases) EXPECT_EQ(readStrip(c), c.expected) << c.name;
}

TEST(AcrCells, TheRuleOnCellDarkness) {
    struct Case {
        std::vector<double> darkness;
        bool oneMark;
        int32_t expected;
        double markLevel = 0; // the card's clear marks' darkness, 0 when not known
    };
    const int32_t u = kAcrUnreadable;
    for (const Case& c : std::vector<Case>{
             {{0.02, 0.9, 0.01, 0.03}, false, 2},
             {{0.02, 0.9, 0.01, 0.85}, false, 10},
             {{0.02, 0.9, 0.01, 0.85}, true, u},       // two marks where one is allowed
             {{0.02, 0.9, 0.01, 0.5}, false, u},       // between 0.45 and 0.65 of the range
             {{0.02, 0.9, 0.01, 0.38}, false, 2},      // a residue under 0.45 of the range
             {{0.02, 0.11, 0.01, 0.05}, false, 0},     // nothing above the blank limit
             {{0.02, 0.32, 0.01, 0.05}, false, u},     // too pale for a mark, too dark for blank
             {{0.40, 0.45, 0.42, 0.44}, false, u},     // all dark alike: no range
             {{0.9, 0.9, 0.9, 0.9}, false, u},         // every cell alike
             {{0.0, 0.34, 0.0, 0.0}, false, u},        // a soft light mark, the card's marks not known
             {{0.0, 0.34, 0.0, 0.0}, false, 2, 0.49},  // the same on a card of light marks: one of them
             {{0.0, 0.34, 0.0, 0.0}, false, u, 0.85},  // the same on a card of dark marks: too pale
             {{0.0, 0.30, 0.0, 0.0}, false, u, 0.49},  // under two thirds of the card's light marks
             {{0.0, 0.11, 0.0, 0.0}, false, 0, 0.15},  // nothing above the blank limit, whatever the marks
         })
        EXPECT_EQ(judgeAcrCells(c.darkness.data(), int32_t(c.darkness.size()), c.oneMark, 1.0, c.markLevel), c.expected)
            << c.darkness[0] << " " << c.darkness[1] << " " << c.darkness[2] << " " << c.darkness[3];
    EXPECT_EQ(judgeAcrCells(nullptr, 4, false), u);
}
