#pragma once
// How dark each cell of a bubble strip is, and which cells are marks. A cell is measured on the
// mean-filtered gray picture against the paper right around it, in the strip's own units (its pitch),
// so a picture's size does not change the reading; the cells are then judged against each other, so
// an erased first mark, a fold's shade or a shadow is not taken for a mark. A strip that cannot be
// told apart is unreadable, and an unreadable strip fails the whole reading.
#include "cardscan/reader/AcrFrame.h"

#include <vector>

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
    static constexpr double ofMarks = 0.65;   // on a card of pale marks the ink level is this share of them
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
// level is under `edge` of its evened darkest fifth and whose evened middle is under `edgeMiddle` of
// it: its disc straddles a mark's edge. (A crease's thin valley across a mark darkens its darkest fifth
// too, but half of the disc stays at the mark's own level.) Such a cell makes its strip unreadable.
// A pale uneven cell is no residue either when the card's own clear marks are barely darker (its evened
// level at `faint` of their typical darkness, or at `faintOnShade` where the paper around the cell is
// uneven, its quarters differing by more than `evenPaper`, as by a fold's shade and ridge): on a card
// filled lightly in pencil, a soft photo or a crease leaves a mark as uneven as a rubbed-out one, and
// the cell cannot be judged.
struct AcrFillRule {
    static constexpr double even = 0.78;
    static constexpr double faint = 0.6;
    static constexpr double faintOnShade = 0.45;
    static constexpr double evenPaper = 0.18;
    static constexpr double rubbedBelow = 0.36;
    static constexpr double printCore = 0.68;
    static constexpr double partShade = 0.15;
    static constexpr double edge = 0.7;
    static constexpr double edgeMiddle = 0.65;
};

// How a cell's darkness is spread over its disc (see AcrFillRule).
struct AcrCellTexture {
    double core = 0;       // the darkness its darkest fifth reaches
    double evened = 0;     // the darkness 80 % of it reaches on the disc smoothed over the grain
    double evenedCore = 0; // the darkness its darkest fifth reaches there
    double evenedMiddle = 0; // the darkness half of it reaches there
    double paperSpread = 0;  // how far the paper around it differs (see acrCellDarkness)
};

// A strip's cells as measured, kept so that the strip can be judged again once the card's marks are known.
struct AcrCellReadings {
    int32_t count = 0;
    double darkness[16] = {};
    AcrCellTexture texture[16];
};

// The darkness of a cell that cannot be judged (acrFilledDarkness); a strip holding one is unreadable.
constexpr double kAcrUnjudged = -1.0;

// The cell's darkness (see AcrCellRule), or a negative value when the place is not on the picture.
// `texture`, when given, receives how the darkness is spread. The paper is the bright rank of a box
// around the cell; where a shadow's edge or a fold crosses the box (its quarters' paper differing by
// more than a quarter of the brightest) each sample of the disc is judged against the paper of the
// quarter it lies in, so a blank in the shade beside the edge stays blank.
double acrCellDarkness(const AcrImage& gray, const AcrCellPlace& place, AcrCellTexture* texture = nullptr);
// The darkness the cell is judged by: 0 for a rubbed-out mark, kAcrUnjudged for a cell that cannot be
// judged (see AcrFillRule), else `darkness`.
// `inkScale` is the card's print darkness against the usual (acrInkScale); `markLevel` the typical
// darkness of the card's clear marks (acrMarkLevel), 0 when not known.
double acrFilledDarkness(double darkness, const AcrCellTexture& texture, double inkScale = 1.0, double markLevel = 0);
// The marks of a strip from its cells' darkness (bit i for cell i), or kAcrUnreadable (also when a
// cell is kAcrUnjudged). A digit strip
// (oneMark) with more than one mark is unreadable; an answer strip reports every mark. `inkScale` is
// the card's print darkness against the usual (AcrInkRule): the blank and ink levels scale with it,
// so a washed-out picture's pale print is judged as its own. `markLevel`, the typical darkness of the
// card's clear marks (acrMarkLevel, 0 when not known), lowers the ink level to `ofMarks` of it on a card
// filled lightly (in light pencil, photographed soft), so its palest marks are read as its own.
int32_t judgeAcrCells(const double* darkness, int32_t count, bool oneMark, double inkScale = 1.0, double markLevel = 0);

// The marks of a strip from its measured cells (acrFilledDarkness, then judgeAcrCells).
int32_t judgeAcrReadings(const AcrCellReadings& readings, bool oneMark, double inkScale, double markLevel);
// The typical darkness of a card's clear marks (even, and at least the ink level) among the strips'
// cells: their median, or 0 when fewer than kAcrFewestMarks were seen.
constexpr int32_t kAcrFewestMarks = 5;
double acrMarkLevel(const std::vector<AcrCellReadings>& strips, double inkScale);

// The print's darkness on a card: its corner rings' band against the paper around them, as a share
// of the usual kUsual; never below kLeast.
struct AcrInkRule {
    static constexpr double usual = 0.85;
    static constexpr double least = 0.3;
};
double acrInkScale(const AcrImage& gray, const AcrCorner* corners, int32_t count);

} // namespace acr
