/*
 * Pins down how marks are found in a picture, from runs of ink up to the card's frame line.
 * getLinePoints turns a row or column into run middles, isHorizon accepts or refuses three such
 * points, and getHorizon searches the combinations. Ring marks take a separate path through
 * getCornerArray, isCorner and likeCorner. Pictures are drawn with known coordinates, so the
 * expected numbers follow from the drawing. The corner search repaints its picture, which is why
 * the ring tests draw a new one for each case.
 */
#include "cardscan/CardImages.h"

#include <gtest/gtest.h>

#include <optional>

using namespace acr;
using cardtest::at;
using cardtest::binary;
using cardtest::gray;
using cardtest::ImagePtr;
using cardtest::own;
using cardtest::set;

namespace {

// The image is not const because the search writes into it: a found ring is repainted with 130,
// 150 and 200. The result can be null, so test it before use.
std::unique_ptr<AcrCornerList, void (*)(AcrCornerList*)> corners(AcrImage& image) {
    return {getCornerArray(&image), deleteAcrCornerList};
}

// A row of the given values, then paper.
ImagePtr row(const std::vector<uint8_t>& values, int width) {
    ImagePtr image = gray(width, 1, 255);
    for (size_t i = 0; i < values.size(); ++i) set(*image, int(i), 0, values[i]);
    return image;
}

} // namespace

TEST(AcrFrame, LinePointsAreTheMiddlesOfRunsOfThreeOrMore) {
    // Runs: 0..2 (kept, middle 1), 5..6 (too short), 9..13 (middle 11); 128 neither starts nor ends.
    ImagePtr image = row({0, 0, 0, 255, 128, 0, 0, 255, 255, 0, 0, 128, 0, 0, 200}, 64);
    AcrPoints* points = createAcrPoints(16);
    // If 128 could start a run, 4..6 would be three long and counted; if it could end one, 9..13
    // would fall into two pairs and be lost. The middle is (9 + 13) / 2 = 11. The second argument
    // is 1 for a row and 0 for a column, the third says which one.
    ASSERT_EQ(getLinePoints(image.get(), 1, 0, points), 2);
    EXPECT_EQ(points->points[0].x, 1);
    EXPECT_EQ(points->points[1].x, 11);
    EXPECT_EQ(points->points[1].y, 0);
    deleteAcrPoints(points);
}

TEST(AcrFrame, LinePointsOfAColumnAndTheirFailures) {
    ImagePtr image = gray(8, 20, 255);
    for (int y = 4; y < 9; ++y) set(*image, 3, y, 0);
    AcrPoints* points = createAcrPoints(20);
    ASSERT_EQ(getLinePoints(image.get(), 0, 3, points), 1);
    EXPECT_EQ(points->points[0].x, 3);
    EXPECT_EQ(points->points[0].y, 6);
    EXPECT_EQ(getLinePoints(image.get(), 0, -1, points), 0);
    EXPECT_EQ(getLinePoints(image.get(), 0, 8, points), 0) << "a column outside the image";
    EXPECT_EQ(getLinePoints(image.get(), 0, 3, nullptr), 0);
    EXPECT_EQ(getLinePoints(nullptr, 0, 3, points), 0);
    EXPECT_FALSE(createAcrPoints(0));
    deleteAcrPoints(points);
}

TEST(AcrFrame, AScanWithMoreRunsThanAQuarterOfTheWidthGivesZero) {
    // The limit is width / 4 for columns too: a 40-pixel-wide image allows 10 runs per column.
    for (auto [runs, expected] : {std::pair{10, 10}, std::pair{11, 0}}) {
        ImagePtr image = gray(40, 100, 255);
        for (int r = 0; r < runs; ++r)
            for (int k = 0; k < 3; ++k) set(*image, 7, 5 * r + k, 0);
        AcrPoints* points = createAcrPoints(100);
        EXPECT_EQ(getLinePoints(image.get(), 0, 7, points), expected) << runs;
        // Both cases leave 10 here, but the eleventh run turns the return value into 0, so a
        // caller must go by the return value and not by the count.
        EXPECT_EQ(points->count, 10) << "the points found so far are kept";
        deleteAcrPoints(points);
    }
}

TEST(AcrFrame, RingBandsMustExceedFivePixels) {
    struct Case { int band; int32_t found; };
    for (const Case& c : {Case{4, 0}, Case{5, 0}, Case{6, 1}, Case{8, 1}, Case{12, 1}}) {
        cardgen::CardCanvas canvas(120, 120, 255, 0);
        cardtest::ring(canvas, 60, 60, c.band);
        ImagePtr image = binary(canvas);
        auto list = corners(*image);
        ASSERT_TRUE(list);
        ASSERT_EQ(list->count, c.found) << "band " << c.band;
        if (!c.found) continue;
        const AcrCorner& k = list->corners[0];
        EXPECT_NEAR(k.x, 60, 1);
        EXPECT_NEAR(k.y, 60, 1);
        EXPECT_NEAR(k.right - k.left, 3 * c.band + 1, 2);
        EXPECT_EQ(at(*image, k.x, k.y), 130) << "the centre is marked";
        EXPECT_EQ(at(*image, k.left + 1, k.y), 150) << "the ring is repainted bright";
        EXPECT_EQ(at(*image, k.x, k.y + c.band / 2 - 1), 200) << "the hole is repainted";
    }
}

TEST(AcrFrame, AnOblongRingIsRefused) {
    // Width over height 1.5 passes the shape tests; 1.76 passes them too but is more than a quarter oblong.
    struct Case { double stretch; int32_t found; };
    for (const Case& c : {Case{1.0, 1}, Case{1.5, 1}, Case{1.76, 0}}) {
        const double b = 30.0, a = b * c.stretch;
        ImagePtr image = gray(240, 120, 255);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 240; ++x) {
                // The half pixel samples at the pixel's centre. d is a squared distance scaled to
                // the outer ellipse, so 1 / 9 means a hole a third as large at any stretch. At
                // 1.76 the ring is 105.6 wide and 60 high.
                const double dx = (x + 0.5 - 120) / a, dy = (y + 0.5 - 60) / b, d = dx * dx + dy * dy;
                if (d <= 1.0 && d >= 1.0 / 9.0) set(*image, x, y, 0);
            }
        EXPECT_EQ(corners(*image)->count, c.found) << c.stretch;
    }
}

TEST(AcrFrame, CornerNeedsAQuietMargin) {
    for (auto [crowded, found] : {std::pair{false, 1}, std::pair{true, 0}}) {
        cardgen::CardCanvas canvas(120, 120, 255, 0);
        cardtest::ring(canvas, 60, 60, 10);
        // The ring is about 30 across and ends near row 75, so the bar leaves roughly 3 rows of
        // paper below it.
        if (crowded) canvas.rect(40, 78, 80, 81); // a bar a tenth of the mark's size under it
        ImagePtr image = binary(canvas);
        EXPECT_EQ(corners(*image)->count, found) << crowded;
    }
}

TEST(AcrFrame, IsCornerRefusesAPointOutsideAndFindsNothingOnBlankPaper) {
    ImagePtr image = gray(50, 50, 255);
    AcrCorner corner;
    EXPECT_EQ(isCorner(image.get(), 25, 25, &corner), 0);
    EXPECT_EQ(isCorner(image.get(), -1, 25, &corner), 0);
    EXPECT_EQ(isCorner(image.get(), 25, 50, &corner), 0);
    EXPECT_EQ(isCorner(image.get(), 25, 25, nullptr), 0);
}

TEST(AcrFrame, LikeCornerComparesAreasWidthsAndHeights) {
    auto box = [](int w, int h) { return AcrCorner{0, 0, 10, 10 + h, 10 + w, 10}; };
    struct Case { AcrCorner a, b; int32_t alike; };
    // 40 by 40 against 36 by 44 is 1600 against 1584, with sides a tenth apart: alike. 28 by 28
    // has 784, under half the area. 40 by 20 and 20 by 40 have equal areas, so the sides must
    // refuse them. A box without area is unlike even its equal.
    for (const Case& c : {Case{box(40, 40), box(40, 40), 1}, Case{box(40, 40), box(36, 44), 1},
                          Case{box(40, 40), box(28, 28), 0}, Case{box(40, 20), box(20, 40), 0},
                          Case{box(0, 0), box(0, 0), 0}, Case{box(0, 5), box(5, 0), 0}})
        EXPECT_EQ(likeCorner(&c.a, &c.b), c.alike) << c.a.right - c.a.left << " vs " << c.b.right - c.b.left;
    EXPECT_EQ(likeCorner(nullptr, nullptr), 0);
}

namespace {

// A 300 × 100 picture with a frame line at row 50: the line from `left` to 240, 15-pixel gaps and end marks.
ImagePtr frame(int left, bool endMarks, int rightMark = 15) {
    cardgen::CardCanvas canvas(300, 100, 255, 0);
    canvas.rect(left, 49, 240, 52);
    // For left = 60 the mark spans 30 to 45, then comes the gap. A line starting at 30 or less has
    // no room for it, so the left = 0 case gets the right mark alone.
    if (endMarks && left > 30) canvas.rect(left - 30, 49, left - 15, 52);
    if (endMarks) canvas.rect(255, 49, 255 + rightMark, 52);
    return binary(canvas);
}

} // namespace

TEST(AcrFrame, HorizonNeedsGapsAndEndMarksClearOfTheEdge) {
    struct Case { const char* name; int left; bool marks; int rightMark; bool found; };
    for (const Case& c : {Case{"frame", 60, true, 15, true}, Case{"no end marks", 60, false, 15, false},
                          Case{"runs into the edge", 0, true, 15, false}, Case{"long end mark", 60, true, 30, false},
                          Case{"end mark at the edge", 60, true, 45, false}}) {
        ImagePtr image = frame(c.left, c.marks, c.rightMark);
        std::unique_ptr<AcrLine, void (*)(AcrLine*)> line(getHorizon(image.get()), deleteAcrLine);
        ASSERT_EQ(bool(line), c.found) << c.name;
        if (!line) continue;
        // The ends lie just past the outer marks, which span 30 to 45 and 255 to 270: about 29 and
        // 271, hence the length of 242.
        EXPECT_NEAR(line->x1, 29, 2) << "start beyond the left end mark";
        EXPECT_NEAR(line->x2, 271, 2);
        EXPECT_EQ(line->y1, 50);
        EXPECT_DOUBLE_EQ(line->dirX, 1.0);
        EXPECT_NEAR(line->length, 242, 3);
    }
}

TEST(AcrFrame, IsHorizonOfAZeroLengthPathFails) {
    ImagePtr image = frame(60, true);
    AcrLine line;
    EXPECT_EQ(isHorizon(image.get(), {100, 50}, {100, 50}, {100, 50}, &line), 0);
    EXPECT_EQ(line.x1, -1);
    EXPECT_EQ(line.length, 0);
    EXPECT_GT(isHorizon(image.get(), {100, 50}, {120, 50}, {140, 50}, &line), 0);
    EXPECT_EQ(isHorizon(image.get(), {100, 50}, {120, 70}, {140, 50}, &line), 0) << "B off the line";
    EXPECT_EQ(isHorizon(image.get(), {100, 40}, {120, 40}, {140, 40}, &line), 0) << "not on ink";
}

namespace {

// The frame search as the nested triple order gives it, with isHorizon on every triple.
std::optional<AcrLine> searchTripleByTriple(const AcrImage& image) {
    // A plain reference for getHorizon. Three scan positions lie a twelfth of the side apart: at
    // width 300 the step is 25, so t = 2 scans columns 25, 50 and 75, and t = 10 columns 225, 250
    // and 275. Columns come before rows, and that order is part of the expected result.
    const int32_t capacity = std::max(image.width, image.height);
    for (bool columns : {true, false}) {
        const int32_t step = (columns ? image.width : image.height) / 12;
        for (int32_t t = 2; t <= 10; ++t) {
            std::vector<AcrPoints*> lists;
            bool scanned = true;
            for (int32_t k = 0; k < 3; ++k) {
                lists.push_back(createAcrPoints(capacity));
                // Three lists are created even when a scan gives 0, so indexing and freeing need
                // no special case. After such a scan the && skips the remaining ones and no triple
                // is tried.
                scanned = scanned && getLinePoints(&image, columns ? 0 : 1, (t - 1 + k) * step, lists.back()) != 0;
            }
            std::optional<AcrLine> found;
            AcrLine line;
            for (int32_t a = 0; scanned && !found && a < lists[0]->count; ++a)
                for (int32_t b = 0; !found && b < lists[1]->count; ++b)
                    for (int32_t c = 0; !found && c < lists[2]->count; ++c)
                        if (isHorizon(&image, lists[0]->points[size_t(a)], lists[1]->points[size_t(b)],
                                      lists[2]->points[size_t(c)], &line))
                            found = line;
            for (AcrPoints* l : lists) deleteAcrPoints(l);
            if (found) return found;
        }
    }
    return std::nullopt;
}

} // namespace

TEST(AcrFrame, FrameSearchFindsTheFirstTripleInNestedOrder) {
    // Pictures with several candidate lines: frames at three heights, one without end marks, dense print.
    std::vector<ImagePtr> pictures;
    cardgen::CardCanvas lines(300, 200, 255, 0);
    for (int y : {40, 100, 160}) lines.rect(60, y, 240, y + 3), lines.rect(30, y, 45, y + 3), lines.rect(255, y, 270, y + 3);
    lines.rect(60, 70, 240, 73);
    pictures.push_back(binary(lines));
    cardgen::CardCanvas print(240, 180, 255, 0);
    // Cells are 3 to 5 wide at a pitch of 5, so some touch their neighbour. The 29 rows stay below
    // the limit of 240 / 4 = 60 runs per column. Row 88 is itself a print row, so print falls into
    // the gaps beside the frame line.
    for (int y = 4; y < 176; y += 6)
        for (int x = 2; x < 238; x += 5) print.rect(x, y, x + 3 + (x * y) % 3, y + 3);
    print.rect(40, 88, 200, 91), print.rect(14, 88, 26, 91), print.rect(214, 88, 226, 91);
    pictures.push_back(binary(print));
    pictures.push_back(frame(60, true));
    for (const ImagePtr& picture : pictures) {
        const std::optional<AcrLine> expected = searchTripleByTriple(*picture);
        std::unique_ptr<AcrLine, void (*)(AcrLine*)> found(getHorizon(picture.get()), deleteAcrLine);
        ASSERT_EQ(bool(found), bool(expected));
        if (!found) continue;
        EXPECT_EQ(found->x1, expected->x1);
        EXPECT_EQ(found->y1, expected->y1);
        EXPECT_EQ(found->x2, expected->x2);
        EXPECT_EQ(found->y2, expected->y2);
        EXPECT_EQ(found->length, expected->length);
    }
}
