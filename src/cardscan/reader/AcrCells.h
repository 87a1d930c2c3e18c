#pragma once
// How dark each cell of a bubble strip is, and which cells are marks. A cell is measured on the
// mean-filtered gray picture against the paper right around it, in the strip's own units (its pitch),
// so a picture's size does not change the reading; the cells are then judged against each other, so
// an erased first mark, a fold's shade or a shadow is not taken for a mark. A strip that cannot be
// told apart is unreadable, and an unreadable strip fails the whole reading.
#include "cardscan/reader/AcrFrame.h"

namespace acr {

// The marks of a strip that cannot be told: two marks in a digit strip, or a cell neither clearly
// marked nor clearly empty.
constexpr int32_t kAcrUnreadable = -1;

// The rule's thresholds. Darkness is (paper − cell) / paper, the cell's level being the one 80 % of
// its reading disc is at least as dark as; shares are of the strip's own range (darkest cell − palest).
struct AcrCellRule {
    static constexpr double blank = 0.12;     // a strip whose darkest cell is paler is blank
    static constexpr double ink = 0.35;       // a mark is at least this dark, and the range at least this wide
    static constexpr double mark = 0.65;      // a cell at or above this share of the range is a mark ...
    static constexpr double unmarked = 0.45;  // ... at or below this share it is not; between, unreadable
};

// A cell's reading position: its centre on the gray picture, its reading radius and the strip's
// direction (unit vector from the start to the end).
struct AcrCellPlace {
    double x = 0, y = 0;
    double radius = 0;
    double ux = 1, uy = 0;
};

// A rubbed-out mark is uneven: streaks of residue beside paler paper, so its darkest fifth is much
// darker than the level 80 % of its disc reaches. A filled mark, in ink or pencil, is even inside the
// circle; a light pencil mark is grainy, uneven pixel by pixel, but once the grain is evened out (the
// disc smoothed over a sixth of its radius) 80 % of it stays as dark as a mark. A cell whose level is
// under `even` of its core, and whose evened level is paler than `rubbedBelow` of the card's print
// (AcrInkRule), is taken for paper.
// A pale uneven cell that holds print-dark ink over a good part of it (its evened darkest fifth at
// `printCore` of the card's print, its evened level at `partShade`) is no residue but the edge of a
// mark: the disc is off its cell. Nor can a cell as dark as a mark once evened be judged whose evened
// level is under `edge` of its evened darkest fifth: its disc straddles a mark's edge. Such a cell
// makes its strip unreadable.
struct AcrFillRule {
    static constexpr double even = 0.78;
    static constexpr double rubbedBelow = 0.36;
    static constexpr double printCore = 0.68;
    static constexpr double partShade = 0.15;
    static constexpr double edge = 0.7;
};

// How a cell's darkness is spread over its disc (see AcrFillRule).
struct AcrCellTexture {
    double core = 0;       // the darkness its darkest fifth reaches
    double evened = 0;     // the darkness 80 % of it reaches on the disc smoothed over the grain
    double evenedCore = 0; // the darkness its darkest fifth reaches there
};

// The darkness of a cell that cannot be judged (acrFilledDarkness); a strip holding one is unreadable.
constexpr double kAcrUnjudged = -1.0;

// The cell's darkness (see AcrCellRule), or a negative value when the place is not on the picture.
// `texture`, when given, receives how the darkness is spread.
double acrCellDarkness(const AcrImage& gray, const AcrCellPlace& place, AcrCellTexture* texture = nullptr);
// The darkness the cell is judged by: 0 for a rubbed-out mark, kAcrUnjudged for a cell that cannot be
// judged (see AcrFillRule), else `darkness`.
// `inkScale` is the card's print darkness against the usual (acrInkScale).
double acrFilledDarkness(double darkness, const AcrCellTexture& texture, double inkScale = 1.0);
// The marks of a strip from its cells' darkness (bit i for cell i), or kAcrUnreadable (also when a
// cell is kAcrUnjudged). A digit strip
// (oneMark) with more than one mark is unreadable; an answer strip reports every mark. `inkScale` is
// the card's print darkness against the usual (AcrInkRule): the blank and ink levels scale with it,
// so a washed-out picture's pale print is judged as its own.
int32_t judgeAcrCells(const double* darkness, int32_t count, bool oneMark, double inkScale = 1.0);

// The print's darkness on a card: its corner rings' band against the paper around them, as a share
// of the usual kUsual; never below kLeast.
struct AcrInkRule {
    static constexpr double usual = 0.85;
    static constexpr double least = 0.3;
};
double acrInkScale(const AcrImage& gray, const AcrCorner* corners, int32_t count);

} // namespace acr
