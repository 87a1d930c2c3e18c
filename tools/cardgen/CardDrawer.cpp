/*
 * Turns a set of options into the picture of an answer card and a JSON sidecar saying what a
 * reading of it must give. draw() fills in and checks the options, paints marks laid out in
 * millimetres on a canvas, writes the sidecar from the same positions and choices, and then hands
 * pixels and sidecar to the perturber. Strips share one numbering, digits 0 to 9 and answers 10 to
 * 109, which cell(), markedCell() and secondMarks_ rely on. pickMultiple() must run before the
 * strips are drawn, since they index secondMarks_. Random choices follow the seed, with separate
 * generators for separate steps.
 */
#include "cardgen/CardDrawer.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

namespace cardgen {
namespace {

// The card's layout, in millimetres.
constexpr double kCardWidth = 90, kCardHeight = 160;
// Indexed c0 to c3; other marks borrow these coordinates, so moving a corner also moves the line,
// the blocks or the side marks.
constexpr double kCornerX[4] = {8, 82, 8, 82}, kCornerY[4] = {22, 22, 152, 152};
constexpr double kRingDiameter = 4.5;                  // hole one third of it
constexpr double kFrameY = 10, kFrameLeft = 21, kFrameRight = 69, kFrameGap = 3, kFrameThick = 0.5;
constexpr double kStroke = 0.35;                       // bubble outline
constexpr double kNumberBubble = 2.6, kNumberLeft = 20, kNumberPitch = 5.5, kNumberTop = 36;
// Four cells take 9.6 of the 13.6 mm column pitch, leaving 4 mm between columns. The twentieth row
// lies at 90 + 19 × 2.9 = 145.1 mm, clear of the blocks at 152.
constexpr double kAnswerBubble = 2.4, kAnswerLeft = 12.5, kColumnPitch = 13.6, kRowPitch = 2.9, kAnswerTop = 90;
constexpr double kFineBubble = 2.0; // the fine-print layout's answer cell: its blocks stay over a tenth of the side
constexpr double kBlockThick = 1.2, kLineThick = 0.6, kSideMarkLength = 15, kSideMarkGap = 5, kSideMarkTop = 29;
// In the empty band between the number strips, which end at 62 mm, and the first answer row.
constexpr double kFifthRingX = 45, kFifthRingY = 76;

std::string randomNumber(std::mt19937& random) {
    std::string digits;
    for (int i = 0; i < 10; ++i) digits += char('0' + random() % 10);
    return digits;
}

std::string randomAnswers(std::mt19937& random) {
    std::string letters;
    // The dash is one of five equally likely picks, so about a fifth of the strips stay blank.
    for (int i = 0; i < 100; ++i) letters += "ABCD-"[random() % 5];
    return letters;
}

// Offset t (in radii) of the vertical chord that leaves the share `share` of a disc on its left.
double chordOffset(double share) {
    // Bisection works because the share on the left grows steadily from 0 at t = -1 to 1 at t = 1.
    // For a share of 0.8, t = 0 gives 0.5 and raises low, t = 0.5 gives about 0.804 and lowers
    // high, and the result settles near 0.49. Sixty halvings go beyond the precision of a double.
    double low = -1, high = 1;
    for (int i = 0; i < 60; ++i) {
        const double t = (low + high) / 2;
        const double left = 0.5 + (t * std::sqrt(1 - t * t) + std::asin(t)) / M_PI;
        (left < share ? low : high) = t;
    }
    return (low + high) / 2;
}

void check(const CardOptions& o) {
    // The minimum size keeps the scale at one pixel per millimetre or more. Fill is tested as a
    // negated range so that NaN is rejected too.
    if (o.width < 90 || o.height < 160 || (o.depth != 8 && o.depth != 32) || !(o.fill > 0 && o.fill <= 1))
        throw std::invalid_argument("size, depth or fill out of range");
    if (!(o.erased >= 0 && o.erased <= 100) || o.multiple < 0 || o.multiple > 110 || o.erasedAlone < 0)
        throw std::invalid_argument("erased is a percentage, multiple a number of strips");
    if (o.number.size() != 10 || o.number.find_first_not_of("0123456789-") != std::string::npos)
        throw std::invalid_argument("the number needs ten digits");
    if (o.answers.size() != 100 || o.answers.find_first_not_of("ABCD-") != std::string::npos)
        throw std::invalid_argument("the answers need a hundred of A, B, C, D or -");
    // The list in variants() is the only gate, so a new variant must be added there before draw()
    // accepts it.
    bool known = false;
    for (const std::string& v : CardDrawer::variants()) known = known || v == o.variant;
    if (!known) throw std::invalid_argument("unknown variant " + o.variant);
}

CardOptions completed(CardOptions options) {
    // One generator serves both strings, number first. Giving a number therefore skips its ten
    // draws and changes the answers the same seed picks.
    std::mt19937 random(options.seed);
    if (options.number.empty()) options.number = randomNumber(random);
    if (options.answers.empty()) options.answers = randomAnswers(random);
    // Checked after filling in, so later code can index ten digits and a hundred answers without
    // testing lengths.
    check(options);
    return options;
}

} // namespace

const std::vector<std::string>& CardDrawer::variants() {
    static const std::vector<std::string> names{"clean",         "side-marks",  "fifth-ring", "no-end-marks",
                                                "frame-at-edge", "answers-99", "answers-101", "missing-number",
                                                "fine-print",    "fine-print-side-marks"};
    return names;
}

// The tighter side sets the scale and the card is centred along the other: 1000 × 1280 gives 8
// pixels per millimetre and 140 pixels of margin left and right. The origins use scale_, so it
// must stay declared before them.
CardDrawer::CardDrawer(const CardOptions& options)
    : options_(options), scale_(std::min(options.width / kCardWidth, options.height / kCardHeight)),
      originX_((options.width - kCardWidth * scale_) / 2), originY_((options.height - kCardHeight * scale_) / 2),
      canvas_(options.width, options.height, 232, 24) {}

DrawnCard CardDrawer::draw(const CardOptions& options) {
    CardDrawer drawer(completed(options));
    drawer.drawCorners();
    drawer.drawFrame();
    drawer.drawLayoutMarks();
    if (drawer.finePrint()) {
        // Fine print replaces the strips altogether; secondMarks_ stays empty, which sidecar()
        // allows for.
        drawer.drawFinePrint();
    } else {
        // Fills secondMarks_, which the four calls after it index by strip.
        drawer.pickMultiple();
        drawer.drawNumber();
        drawer.drawAnswers();
        drawer.drawErased();
        drawer.drawAloneErased();
    }
    DrawnCard card{options.width, options.height, options.depth, drawer.canvas_.gray(), drawer.sidecar()};
    // Runs while there is still one gray byte per pixel; the widening to four bytes has to come
    // after it.
    CardPerturber(options.width, options.height, options.seed).apply(options.perturbation, card.pixels, card.sidecar);
    if (options.depth == 32) {
        std::vector<uint8_t> bgra;
        bgra.reserve(card.pixels.size() * 4);
        for (uint8_t g : card.pixels) bgra.insert(bgra.end(), {g, g, g, 255});
        card.pixels = std::move(bgra);
    }
    return card;
}

void CardDrawer::drawCorners() {
    // At 8 pixels per millimetre the ring has a radius of 18 pixels and a hole of 6.
    const double outer = px(kRingDiameter) / 2, inner = outer / 3;
    for (int k = 0; k < 4; ++k) canvas_.ring(x(kCornerX[k]), y(kCornerY[k]), outer, inner);
    if (options_.variant == "fifth-ring") canvas_.ring(x(kFifthRingX), y(kFifthRingY), outer, inner);
}

void CardDrawer::drawFrame() {
    const double top = y(kFrameY) - px(kFrameThick) / 2, bottom = top + px(kFrameThick);
    const bool atEdge = options_.variant == "frame-at-edge";
    // In millimetres the line spans 21 to 69, with end marks at 15 to 18 and 72 to 75. At the edge
    // it starts at pixel 0 instead and runs over the place of the left mark, which is then left
    // out.
    canvas_.rect(atEdge ? 0 : x(kFrameLeft), top, x(kFrameRight), bottom);
    if (options_.variant == "no-end-marks") return;
    if (!atEdge) canvas_.rect(x(kFrameLeft - 2 * kFrameGap), top, x(kFrameLeft - kFrameGap), bottom);
    canvas_.rect(x(kFrameRight + kFrameGap), top, x(kFrameRight + 2 * kFrameGap), bottom);
}

void CardDrawer::drawLayoutMarks() {
    const double lineLength = 10 * kNumberBubble;
    canvas_.rect(x(kCornerX[3]) - px(kLineThick) / 2, y(kNumberTop), x(kCornerX[3]) + px(kLineThick) / 2,
                 y(kNumberTop + lineLength));
    for (int b = 0; b < 5; ++b) {
        const double left = kAnswerLeft + b * kColumnPitch;
        // A rounded start plus a whole block length puts both ends on pixel borders, so the length
        // in the sidecar is exact.
        canvas_.rect(x(left), y(kCornerY[2]) - px(kBlockThick) / 2, x(left) + blockLength(),
                     y(kCornerY[2]) + px(kBlockThick) / 2);
    }
    if (!sideMarks()) return;
    for (int k = 0; k < 6; ++k) {
        // Six marks of 15 mm with gaps of 5, from 29 to 144 mm, which keeps them clear of the
        // rings at 22 and 152.
        const double top = kSideMarkTop + k * (kSideMarkLength + kSideMarkGap);
        canvas_.rect(x(kCornerX[0]) - px(kLineThick) / 2, y(top), x(kCornerX[0]) + px(kLineThick) / 2,
                     y(top + kSideMarkLength));
    }
}

void CardDrawer::drawBubble(double cxMm, double cyMm, double diameterMm, bool filled) {
    const double outer = px(diameterMm) / 2;
    canvas_.ring(x(cxMm), y(cyMm), outer, outer - px(kStroke));
    if (!filled) return;
    // Pencil applies to full marks only; with a fill below 1 the partial mark below is drawn in
    // plain ink. When both pencil options are set, the light one wins.
    if ((options_.pencil || options_.lightPencil) && options_.fill >= 1) {
        // Mixing in the position gives bubbles different grain and darkness while the same seed
        // still repeats the card.
        const uint32_t seed = options_.seed * 31u + uint32_t(cxMm * 97 + cyMm * 13);
        const double share = double(std::mt19937(seed)() % 1000) / 1000.0;
        // The fill reaches the middle of the outline, which stays at full ink because the canvas
        // keeps the darker cover.
        if (options_.lightPencil) canvas_.graphite(x(cxMm), y(cyMm), outer - px(kStroke) / 2, 0.45 + 0.25 * share, seed);
        else canvas_.pencil(x(cxMm), y(cyMm), outer - px(kStroke) / 2, 0.6 + 0.25 * share, seed);
        return;
    }
    if (options_.fill >= 1) {
        canvas_.disc(x(cxMm), y(cyMm), outer);
        return;
    }
    // A partial mark: the share `fill` of the cell's central reading disc (radius a third of the
    // pitch, which equals the bubble's diameter), cut off by a vertical chord.
    const double radius = px(diameterMm) / 3;
    // At 8 pixels per millimetre an answer cell's reading disc has a radius of 6.4 pixels; a fill
    // of 0.5 cuts it through the centre, 0.8 about 3 pixels to the right of it.
    canvas_.discLeftOf(x(cxMm), y(cyMm), radius, x(cxMm) + radius * chordOffset(options_.fill));
}

double CardDrawer::blockLength() const { return std::round(px(4 * (finePrint() ? kFineBubble : kAnswerBubble))); }

void CardDrawer::drawFinePrint() {
    // Bars 72 % of the block length and just above the reader's smallest strip area, in rows and
    // columns whose gaps the binarisation keeps open, filling the inside of the card.
    const double block = blockLength(), gate = std::floor(block / 4) * std::floor(block / 4);
    const double length = std::ceil(0.72 * block), thick = std::ceil(gate / length) + 1;
    const double gap = 3, rowPitch = thick + gap, columnPitch = length + gap;
    // The corner rings keep a quiet margin across and along the card.
    const double margin = std::ceil(px(kRingDiameter) / 2) + gap;
    const double left = x(kCornerX[0]) + margin, right = x(kCornerX[1]) - margin;
    const double top = y(kCornerY[0]) + margin, bottom = y(kCornerY[2]) - margin;
    // The gap is added back because the last bar needs none after it. At 720 × 1280 this gives 553
    // / 50 = 11 columns and 1001 / 10 = 100 rows, so 1100 strips.
    const int columns = int((right - left + gap) / columnPitch), rows = int((bottom - top + gap) / rowPitch);
    finePrintStrips_ = columns * rows;
    // The variant is meant to overflow a table of 1024 strips, so a picture that cannot hold more
    // is refused rather than drawn with a wrong expectation.
    if (finePrintStrips_ <= 1024) throw std::invalid_argument("the picture is too small for fine print");
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            canvas_.rect(left + c * columnPitch, top + r * rowPitch, left + c * columnPitch + length,
                         top + r * rowPitch + thick);
}

CardDrawer::Cell CardDrawer::cell(int strip, int cell) const {
    // Digits run down the card and answers across it. Digit 3 of strip 2 is centred at (31, 45.1)
    // mm; strip 35 is answer 25, in column 1 and row 5, and its C is centred at (32.1, 104.5).
    if (strip < 10) return {kNumberLeft + strip * kNumberPitch, kNumberTop + (cell + 0.5) * kNumberBubble, kNumberBubble};
    const int k = strip - 10, column = k / 20, row = k % 20;
    return {kAnswerLeft + column * kColumnPitch + (cell + 0.5) * kAnswerBubble, kAnswerTop + row * kRowPitch, kAnswerBubble};
}

int CardDrawer::markedCell(int strip) const {
    if (strip < 10) return options_.number[size_t(strip)] == '-' ? -1 : options_.number[size_t(strip)] - '0';
    const char letter = options_.answers[size_t(strip - 10)];
    return letter == '-' ? -1 : letter - 'A';
}

// Draws among the cells but one and steps over the taken one, so the rest are equally likely: with
// B taken, 0, 1, 2 become A, C, D. The strip must have a mark; for a blank one cell 0 could never
// come up.
int CardDrawer::otherCell(std::mt19937& random, int strip) const {
    const int cells = strip < 10 ? 10 : 4, taken = markedCell(strip);
    const int other = int(random() % uint32_t(cells - 1));
    return other >= taken ? other + 1 : other;
}

void CardDrawer::pickMultiple() {
    secondMarks_.assign(110, -1);
    std::mt19937 random(options_.seed * 7u + 5u);
    std::vector<int> answered;
    for (int strip = 0; strip < 110; ++strip)
        if (markedCell(strip) >= 0) answered.push_back(strip);
    std::shuffle(answered.begin(), answered.end(), random);
    // Asking for more strips than are answered marks every answered one.
    for (int k = 0; k < std::min(options_.multiple, int(answered.size())); ++k)
        secondMarks_[size_t(answered[size_t(k)])] = otherCell(random, answered[size_t(k)]);
}

void CardDrawer::drawNumber() {
    const int strips = options_.variant == "missing-number" ? 9 : 10;
    for (int strip = 0; strip < strips; ++strip)
        for (int k = 0; k < 10; ++k) {
            // An absent mark is -1 and matches no cell, so blank strips need no case of their own.
            const Cell c = cell(strip, k);
            drawBubble(c.x, c.y, c.diameter, k == markedCell(strip) || k == secondMarks_[size_t(strip)]);
        }
}

void CardDrawer::drawAnswers() {
    // answers-99 leaves out the last strip; answers-101 adds one above the last column.
    const int first = options_.variant == "answers-101" ? -1 : 0, end = options_.variant == "answers-99" ? 99 : 100;
    for (int k = first; k < end; ++k)
        for (int j = 0; j < 4; ++j) {
            const Cell c = cell(k < 0 ? 90 : 10 + k, j); // the extra strip sits above the last column's first
            // The extra strip stays empty. Without the test on k it would look up strip 9 and copy
            // the last digit's mark.
            const bool filled = k >= 0 && (j == markedCell(10 + k) || j == secondMarks_[size_t(10 + k)]);
            drawBubble(c.x, c.y - (k < 0 ? kRowPitch : 0), c.diameter, filled);
        }
}

// A pupil's first answer rubbed out before another was filled: a smudge over a neighbouring cell at
// the residue's share of the ink's darkness, a little off the bubble's centre.
void CardDrawer::drawErased() {
    if (!(options_.erased > 0)) return;
    std::mt19937 random(options_.seed * 13u + 1u);
    std::uniform_real_distribution<double> offset(-0.15, 0.15);
    int digits = 0;
    for (int strip = 0; strip < 110; ++strip) {
        // Leaves out blank strips, as otherCell() needs a mark, and strips that already have a
        // second one.
        if (markedCell(strip) < 0 || secondMarks_[size_t(strip)] >= 0) continue;
        // About one strip in three, but at most two digits; once two are taken, the remaining
        // digit strips use up no draw.
        const bool chosen = strip < 10 ? digits < 2 && random() % 3 == 0 : random() % 3 == 0;
        if (!chosen) continue;
        digits += strip < 10;
        const Cell c = cell(strip, otherCell(random, strip));
        // The offset is in millimetres and x() and y() round to pixels, so at 8 pixels per
        // millimetre the smudge shifts by one pixel at most.
        canvas_.rubbed(x(c.x + offset(random)), y(c.y + offset(random)), px(c.diameter / 2), options_.erased / 100,
                       uint32_t(random()));
    }
}

// Marks rubbed out with nothing filled after them: the strip stays blank.
void CardDrawer::drawAloneErased() {
    std::mt19937 random(options_.seed * 17u + 3u);
    std::vector<int> blank;
    // Only strips with no mark at all, so a lone residue never shares a strip with one from
    // drawErased().
    for (int strip = 10; strip < 110; ++strip)
        if (markedCell(strip) < 0 && secondMarks_[size_t(strip)] < 0) blank.push_back(strip);
    std::shuffle(blank.begin(), blank.end(), random);
    const double strength = (options_.erased > 0 ? options_.erased : 45) / 100;
    for (int k = 0; k < std::min(options_.erasedAlone, int(blank.size())); ++k) {
        const Cell c = cell(blank[size_t(k)], int(random() % 4));
        canvas_.rubbed(x(c.x), y(c.y), px(c.diameter / 2), strength, uint32_t(random()));
    }
}

nlohmann::json CardDrawer::sidecar() const {
    using nlohmann::json;
    // Uses the same rounding as the drawing, so the sidecar's points are the pixels the marks were
    // placed at.
    auto point = [&](double xMm, double yMm) { return json::array({x(xMm), y(yMm)}); };
    json corners = json::array(), blockStarts = json::array(), digits = json::array(), answers = json::array();
    for (int k = 0; k < 4; ++k) corners.push_back(point(kCornerX[k], kCornerY[k]));
    for (int b = 0; b < 5; ++b) blockStarts.push_back(point(kAnswerLeft + b * kColumnPitch, kCornerY[2]));
    bool twoDigits = false;
    for (int strip = 0; strip < 110; ++strip) {
        // secondMarks_ is empty for fine print, where pickMultiple() does not run.
        const int second = secondMarks_.empty() ? -1 : secondMarks_[size_t(strip)];
        const int marked = markedCell(strip);
        // One bit per cell, cell 0 lowest: C alone gives 4, A and C together 5, digit 7 gives 128.
        // Marks too partial to be read give 0, as a blank strip does. Rubbed-out marks leave no
        // trace in the mask.
        const int mask = (marked < 0 ? 0 : maskIfRead(1 << marked)) | (second < 0 ? 0 : maskIfRead(1 << second));
        (strip < 10 ? digits : answers).push_back(mask);
        // A second mark makes the card fail only in the number; in an answer it is read as two
        // bits.
        twoDigits = twoDigits || (strip < 10 && second >= 0);
    }
    const bool standard = !sideMarks();
    const std::string& v = options_.variant;
    // The first match wins, so a card with several reasons to fail names the one listed first. An
    // empty name means that the card must be read, and mustSucceed follows from it. A new variant
    // that none of the tests names falls through to the last stage.
    const char* failsAt = v == "fifth-ring"                          ? "getCorners"
                          : v == "no-end-marks" || v == "frame-at-edge" ? "getHorizon"
                          : twoDigits                                   ? "readAcrString"
                          : v == "clean" || v == "side-marks"           ? ""
                          : finePrint()                                 ? "getAcrStrings"
                                                                        : "sortAcrStrings";
    // The six values of "information" are compared in order: card type, version, answer count,
    // answer bytes, digit count, number bytes. A hundred answers take one byte each and ten digits
    // two, hence 100 and 20; cards with side marks have type -1 and zeros.
    return json{{"width", options_.width},
                {"height", options_.height},
                {"depth", options_.depth},
                {"seed", options_.seed},
                {"variant", options_.variant},
                {"family", options_.family.empty() ? options_.variant : options_.family},
                {"fill", options_.fill},
                {"pixelsPerMillimetre", scale_},
                {"origin", json::array({originX_, originY_})},
                {"corners", corners},
                {"lineStart", point(kCornerX[1], kNumberTop)},
                {"lineLength", px(10 * kNumberBubble)},
                {"blockStarts", blockStarts},
                {"blockLength", blockLength()},
                {"sideMarkCount", standard ? 0 : 6},
                {"number", options_.number},
                {"digitMasks", digits},
                {"answers", options_.answers},
                {"answerMasks", answers},
                {"information", standard ? json::array({0, 1, 100, 100, 10, 20}) : json::array({-1, 0, 0, 0, 0, 0})},
                {"mustSucceed", std::string(failsAt).empty()},
                {"failsAt", failsAt},
                {"finePrintStrips", finePrintStrips_},
                {"erased", options_.erased},
                {"erasedAlone", options_.erasedAlone},
                {"pencil", options_.pencil},
                {"lightPencil", options_.lightPencil},
                {"multiple", options_.multiple}};
}

} // namespace cardgen
