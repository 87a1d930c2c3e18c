/*
 * Checks how the reader turns strips of touching circles into bit masks and puts strips into card
 * order, using small drawn images and hand-made strip records. The pixel tests draw a row of
 * circles, run one reader function on it and compare the marks, end points or strip kind. The
 * sorting tests need no image: they build strip lists in which the marks value serves as an
 * identity label, let sortAcrStrings reorder the lists in place, and read the labels back. Each
 * test builds its own data, so no order between tests matters.
 */
#include "cardscan/CardImages.h"
#include "cardscan/reader/AcrReader.h"

#include <gtest/gtest.h>

#include <set>

using namespace acr;
using cardtest::at;
using cardtest::gray;
using cardtest::ImagePtr;
using cardtest::own;
using cardtest::set;

namespace {

// A chain of four outlined 24-pixel circles from (4, 16) to (100, 16): the strip image (ink 255 on 0)
// and the gray picture (paper 232, ink 24) with the filled cells.
struct StripPair {
    // The deleter is a function pointer, so an ImagePtr has no default constructor and needs
    // own(nullptr) as its empty value.
    ImagePtr strip = own(nullptr), picture = own(nullptr);
};

StripPair chain(const std::set<int>& filled) {
    cardgen::CardCanvas outline(104, 32, 255, 0), bubbles(104, 32, 232, 24);
    for (int i = 0; i < 4; ++i) {
        // Centres fall at 16, 40, 64 and 88. With radius 12 neighbours touch at 28, 52 and 76,
        // which joins the circles into one strip.
        const double cx = 4 + 12 + 24 * i;
        outline.ring(cx, 16, 12, 9);
        bubbles.ring(cx, 16, 12, 10);
        if (filled.count(i)) bubbles.disc(cx, 16, 12);
    }
    StripPair pair{cardtest::binary(outline), cardtest::picture(bubbles)};
    // binary() yields ink 0 on paper 255; the strip functions are tested with ink 255 on 0, so
    // each pixel is inverted.
    for (uint8_t& v : pair.strip->data) v = uint8_t(255 - v);
    return pair;
}

// Fills only the local end points and the cell count, which is what the reading tests hand to
// readAcrString; the marks are its output.
AcrString stripFrom(AcrPoint start, AcrPoint end, int32_t cells) {
    AcrString s;
    s.localStartX = start.x, s.localStartY = start.y, s.localEndX = end.x, s.localEndY = end.y;
    s.cellCount = cells;
    return s;
}

// Fills the card position instead of the local end points, for the sorting tests. No cells are
// read there, so marks can carry any label.
AcrString startingAt(int32_t x, int32_t y, int32_t cells, int32_t marks) {
    AcrString s;
    s.startX = x, s.startY = y, s.cellCount = cells, s.marks = marks;
    return s;
}

AcrCorners cornersAt(AcrPoint c0, AcrPoint c1, AcrPoint c2, AcrPoint c3) {
    AcrCorners corners;
    const AcrPoint p[4] = {c0, c1, c2, c3};
    for (int k = 0; k < 4; ++k) corners.corner[k] = {p[k].x, p[k].y, 0, 0, 0, 0};
    return corners;
}

// Five columns of twenty answer strips above block marks at (100 + 200 b, 1100); strip (b, q) has
// marks 100 b + q and starts 30 (20 − q) above its block mark. The list order is shuffled.
AcrStrings answerColumns(int32_t perColumn = 20) {
    AcrStrings list;
    for (int32_t k = 0; k < 5 * perColumn; ++k) {
        const int32_t id = (k * 37) % (5 * perColumn); // a fixed shuffle (37 is prime to 100 and 75)
        // For k = 1 and 20 per column, id is 37, so b = 1 and q = 17: the strip starts at (300,
        // 1010) with marks 117. With perColumn 0 the loop never runs, so nothing is divided by
        // zero.
        const int32_t b = id / perColumn, q = id % perColumn;
        list.strings.push_back(startingAt(100 + 200 * b, 1100 - 30 * (perColumn - q), 4, 100 * b + q));
    }
    list.count = int32_t(list.strings.size());
    return list;
}

AcrLocations blockMarks(int32_t sideMarks = 0) {
    AcrLocations locations;
    locations.sideMarkCount = sideMarks;
    locations.lineStart = {1100, 100};
    for (int b = 0; b < 5; ++b) locations.blockStarts[b] = {100 + 200 * b, 1100};
    return locations;
}

AcrStrings numberStrips(int32_t count) {
    AcrStrings list;
    // 3 is prime to 10, so ten strips get the distinct labels 0, 3, 6, 9, 2 and so on. A count
    // divisible by 3 repeats labels and places, so use such counts only where the result alone is
    // checked.
    for (int32_t i = 0; i < count; ++i) list.strings.push_back(startingAt(1000 - 90 * ((i * 3) % count), 100, 10, (i * 3) % count));
    list.count = count;
    return list;
}

} // namespace

TEST(AcrStrings, CellsAreReadFromTheStart) {
    struct Case { std::set<int> filled; int32_t marks; };
    // Cell i sets bit i: cells 0 and 2 give 1 + 4 = 5, cell 3 gives 8.
    for (const Case& c : {Case{{}, 0}, Case{{0, 2}, 5}, Case{{3}, 8}, Case{{0, 1, 2}, 7}}) {
        StripPair pair = chain(c.filled);
        AcrString strip = stripFrom({4, 16}, {100, 16}, 4);
        ASSERT_EQ(readAcrString(pair.strip.get(), pair.picture.get(), {0, 0}, &strip), 1);
        EXPECT_EQ(strip.marks, c.marks);
        AcrString reversed = stripFrom({100, 16}, {4, 16}, 4);
        ASSERT_EQ(readAcrString(pair.strip.get(), pair.picture.get(), {0, 0}, &reversed), 1);
        int32_t mirrored = 0;
        // Moves bit i to bit 3 - i, so marks 8 become 1 and 7 become 14 when the same strip is
        // read from its other end.
        for (int i = 0; i < 4; ++i) mirrored |= ((c.marks >> i) & 1) << (3 - i);
        EXPECT_EQ(reversed.marks, mirrored) << "bit 0 is the cell at the start";
    }
}

TEST(AcrStrings, TheStripImageSitsAtItsOriginOnThePicture) {
    StripPair pair = chain({1});
    // The picture is larger than the strip by exactly the origin (40, 20), so strip point (16, 16)
    // lies on picture point (56, 36). Ignoring the origin would read the wrong cells.
    ImagePtr wider = gray(144, 52, 232);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 104; ++x) set(*wider, x + 40, y + 20, at(*pair.picture, x, y));
    AcrString strip = stripFrom({4, 16}, {100, 16}, 4);
    ASSERT_EQ(readAcrString(pair.strip.get(), wider.get(), {40, 20}, &strip), 1);
    EXPECT_EQ(strip.marks, 2);
}

TEST(AcrStrings, AStripTooShortForADiscOrLeavingThePictureFails) {
    ImagePtr strip = gray(20, 20, 0), picture = gray(20, 20, 232);
    AcrString s = stripFrom({5, 5}, {9, 5}, 4); // pitch 1: no reading disc
    EXPECT_EQ(readAcrString(strip.get(), picture.get(), {0, 0}, &s), 0);
    AcrString none = stripFrom({5, 5}, {5, 5}, 4);
    EXPECT_EQ(readAcrString(strip.get(), picture.get(), {0, 0}, &none), 0);
    // The strip fits its own image, but the origin of -10 puts its start at picture x = -8.
    AcrString outside = stripFrom({2, 10}, {18, 10}, 4);
    EXPECT_EQ(readAcrString(strip.get(), picture.get(), {-10, 0}, &outside), 0);
}

TEST(AcrStrings, EndPointsAreTheFarthestPairOfTheOuterCells) {
    StripPair pair = chain({});
    AcrPoint first, second;
    const int32_t d = getAcrStringSePoints(pair.strip.get(), &first, &second);
    // The chain runs from x = 4 to x = 100, hence 96.
    EXPECT_NEAR(d, 96, 3);
    EXPECT_GT(first.x, second.x) << "the later candidate comes first";
    ImagePtr empty = gray(30, 30, 0);
    EXPECT_EQ(getAcrStringSePoints(empty.get(), &first, &second), 0);
    EXPECT_EQ(first.x, 15) << "both are the fourth candidate, the centre";
    EXPECT_EQ(getAcrStringSePoints(gray(2, 2, 255).get(), &first, &second), 0) << "cells of zero size";
}

TEST(AcrStrings, NumberStripsGoFarthestFromTheLineStartFirst) {
    AcrStrings numbers = numberStrips(10), answers = answerColumns();
    const AcrCorners corners = cornersAt({0, 0}, {1200, 0}, {0, 1100}, {1200, 1100});
    const AcrLocations locations = blockMarks();
    ASSERT_EQ(sortAcrStrings(&numbers, &answers, &corners, &locations), 1);
    // Label 9 starts at x = 190, 910 from the line start at x = 1100, and label 0 at x = 1000,
    // only 100 away, so the labels must come out descending.
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(numbers.strings[size_t(i)].marks, 9 - i) << i;
}

TEST(AcrStrings, AnswerChainsRunFromTheLastTakenStrip) {
    AcrStrings numbers = numberStrips(10), answers = answerColumns();
    const AcrCorners corners = cornersAt({0, 0}, {1200, 0}, {0, 1100}, {1200, 1100});
    const AcrLocations locations = blockMarks();
    ASSERT_EQ(sortAcrStrings(&numbers, &answers, &corners, &locations), 1);
    // Within a block, label q = 19 lies 30 above the mark and q = 0 lies 600 above, so the output
    // runs from the far end towards the mark. Answer 25 is block 1, q = 5, label 105.
    ASSERT_EQ(answers.count, 100);
    // Answer k: block k / 20, the strip 19 - (k mod 20) steps up the chain from its block mark.
    for (int32_t k = 0; k < 100; ++k) EXPECT_EQ(answers.strings[size_t(k)].marks, 100 * (k / 20) + k % 20) << k;
}

TEST(AcrStrings, TheStandardCardNeedsTenNumbersAndAHundredAnswers) {
    const AcrCorners corners = cornersAt({0, 0}, {1200, 0}, {0, 1100}, {1200, 1100});
    struct Case { int32_t numbers, answersPerColumn, sideMarks, dropAnswers; int32_t result; };
    // Without side marks only 10 numbers with 100 answers pass. With six side marks other counts
    // pass, even none at all, but 14 answers, which five blocks cannot share evenly, fail.
    for (const Case& c : {Case{10, 20, 0, 0, 1}, Case{10, 20, 0, 1, 0}, Case{10, 21, 0, 4, 0}, Case{9, 20, 0, 0, 0},
                          Case{11, 20, 0, 0, 0}, Case{3, 3, 6, 0, 1}, Case{3, 3, 6, 1, 0}, Case{0, 0, 6, 0, 1}}) {
        AcrStrings numbers = numberStrips(c.numbers), answers = answerColumns(c.answersPerColumn);
        answers.count -= c.dropAnswers; // 99 (one dropped), 101 (21 per column, four dropped), 14
        answers.strings.resize(size_t(answers.count));
        const AcrLocations locations = blockMarks(c.sideMarks);
        EXPECT_EQ(sortAcrStrings(&numbers, &answers, &corners, &locations), c.result)
            << c.numbers << " numbers, " << answers.count << " answers, side marks " << c.sideMarks;
    }
}

// Six side marks lift the fixed counts and 1025 divides evenly by five, so the table size is what
// remains to refuse the list.
TEST(AcrStrings, MoreStripsThanTheChainTablesFail) {
    AcrStrings numbers = numberStrips(3), answers = answerColumns(205); // 1025 answer strips
    const AcrCorners corners = cornersAt({0, 0}, {1200, 0}, {0, 1100}, {1200, 1100});
    const AcrLocations locations = blockMarks(6);
    EXPECT_EQ(sortAcrStrings(&numbers, &answers, &corners, &locations), 0);
}

TEST(AcrStrings, AStripOfNeitherLengthIsIgnoredWithItsInkErased) {
    // Chains of outlined 25-pixel circles: 4 (100 px, an answer strip) and 6 (150 px, neither kind).
    AcrLocations locations = blockMarks();
    locations.lineLength = 200;
    locations.blockLength = 100;
    const AcrCorners corners = cornersAt({0, 0}, {299, 0}, {0, 199}, {299, 199});
    struct Case { int circles; int32_t kind; };
    // Against a line length of 200 and a block length of 100, four circles (100 px) are an answer
    // strip of 4 cells and eight (200 px) a number strip of 10.
    for (const Case& c : {Case{4, 4}, Case{6, 0}, Case{8, 10}}) {
        cardgen::CardCanvas canvas(300, 200, 255, 0);
        for (int i = 0; i < c.circles; ++i) canvas.ring(40 + 12.5 + 25 * i, 100, 12.5, 9.5);
        ImagePtr detection = cardtest::binary(canvas);
        // AcrImages holds plain pointers, so both images are released into it here and must be
        // deleted by hand at the end of each round.
        AcrImages images{cardtest::picture(canvas).release(), detection.release()};
        AcrString strip;
        // The first ring's wall covers x = 40 to 43 at this height, so (41, 100) is an ink pixel
        // to start from.
        EXPECT_EQ(getAcrString(&images, 41, 100, &corners, &locations, &strip), c.kind) << c.circles;
        EXPECT_EQ(at(*images.detection, 41, 100), 150) << "erased either way";
        if (c.kind == 4) {
            EXPECT_NEAR(strip.startX, 40, 2) << "the end nearer corner 2";
            EXPECT_EQ(strip.marks, 0);
        }
        deleteAcrImage(images.gray);
        deleteAcrImage(images.detection);
    }
}
