/*
 * Covers the step from a black-and-white card to the places of its marks. getLines walks a path
 * and lists the ink segments on it, clearNearPoints floods connected ink, getCorners gives four
 * rings their roles, and getLocations uses those roles to find the long line and the five blocks.
 * The last two must run in that order on the same picture, and both repaint it.
 */
#include "cardscan/CardImages.h"

#include <gtest/gtest.h>

using namespace acr;
using cardtest::at;
using cardtest::binary;
using cardtest::CornersPtr;
using cardtest::gray;
using cardtest::ImagePtr;
using cardtest::LinesPtr;
using cardtest::set;

namespace {

LinesPtr lines(AcrImage& image, AcrPoint from, AcrPoint to, int32_t erase = 0) {
    return {getLines(&image, from, to, erase), deleteAcrLines};
}

struct SyntheticCard {
    bool extraBlocks = false; // five blocks between corners 1 and 0 too
    bool fifthAlike = false;
    bool fifthUnlike = false;
};

// Four rings at (60, 60), (540, 60), (60, 740), (540, 740): the line between c3 and c1, five blocks
// between c2 and c3.
ImagePtr syntheticCard(const SyntheticCard& card) {
    cardgen::CardCanvas canvas(600, 800, 255, 0);
    // The rings are drawn in role order, 0 to 3. Corner 3 is the one where the line's side and the
    // blocks' side meet; this is what tells the four equal rings apart.
    for (auto [x, y] : {std::pair{60, 60}, std::pair{540, 60}, std::pair{60, 740}, std::pair{540, 740}})
        cardtest::ring(canvas, x, y, 12);
    canvas.rect(539, 200, 543, 500);
    for (int b = 0; b < 5; ++b) canvas.rect(110 + 80 * b, 738, 170 + 80 * b, 744);
    if (card.extraBlocks)
        for (int b = 0; b < 5; ++b) canvas.rect(110 + 80 * b, 58, 170 + 80 * b, 64);
    if (card.fifthAlike) cardtest::ring(canvas, 300, 400, 12);
    if (card.fifthUnlike) cardtest::ring(canvas, 300, 400, 8);
    return binary(canvas);
}

} // namespace

TEST(AcrLayout, SegmentsLongerThanATenthOfThePathAreCounted) {
    // Path of 400 positions: a tenth is 40.
    struct Case { int length; int32_t count; };
    for (const Case& c : {Case{38, 0}, Case{40, 0}, Case{42, 1}, Case{120, 1}}) {
        ImagePtr image = gray(500, 40, 255);
        for (int x = 100; x < 100 + c.length; ++x)
            for (int y = 18; y < 22; ++y) set(*image, x, y, 0);
        LinesPtr found = lines(*image, {50, 20}, {450, 20});
        ASSERT_TRUE(found);
        ASSERT_EQ(found->count, c.count) << c.length;
        if (c.count) {
            EXPECT_NEAR(found->lines[0].x1, 100, 1);
            EXPECT_NEAR(found->lines[0].length, c.length, 2);
        }
    }
}

TEST(AcrLayout, APathUnderOnePixelAndAnOpenSegmentGiveNoSegments) {
    ImagePtr image = gray(100, 100, 0);
    // A path without length still yields a list, an empty one, so null and "no segments" stay
    // distinct results.
    LinesPtr shortPath = lines(*image, {50, 50}, {50, 50});
    ASSERT_TRUE(shortPath);
    EXPECT_EQ(shortPath->count, 0);
    LinesPtr open = lines(*image, {10, 50}, {90, 50});
    ASSERT_TRUE(open);
    EXPECT_EQ(open->count, 0) << "ink up to the end of the walk is dropped";
    LinesPtr outside = lines(*image, {-5000, -5000}, {5000, 5000});
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->count, 0) << "the walk ends at the first position near the edge";
}

TEST(AcrLayout, ErasingSegmentsFloodsTheirInk) {
    ImagePtr image = gray(200, 40, 255);
    for (int x = 40; x < 120; ++x)
        for (int y = 10; y < 30; ++y) set(*image, x, y, 0);
    LinesPtr found = lines(*image, {10, 20}, {190, 20}, 1);
    ASSERT_EQ(found->count, 1);
    // The walk touches row 20 alone, but the flood spreads through connected ink and repaints the
    // bar's full height.
    for (int y = 10; y < 30; ++y) EXPECT_EQ(at(*image, 41, y), 150) << y;
}

TEST(AcrLayout, FloodListsEachErasedPixelAndGrowsBeyondItsFirstBlock) {
    ImagePtr image = gray(100, 100, 255);
    for (int y = 10; y < 90; ++y)
        for (int x = 10; x < 90; ++x) set(*image, x, y, 0);
    // Room for one point forces the list to grow up to 80 * 80 = 6400 entries. Given a list, the
    // call returns the number of points.
    AcrPoints* points = createAcrPoints(1);
    ASSERT_EQ(clearNearPoints(image.get(), 50, 50, points), 6400);
    EXPECT_EQ(points->count, 6400);
    for (int i = 0; i < points->count; ++i) {
        const AcrPoint p = points->points[size_t(i)];
        ASSERT_TRUE(p.x >= 9 && p.x <= 90 && p.y >= 9 && p.y <= 90) << p.x << "," << p.y;
    }
    EXPECT_EQ(at(*image, 10, 10), 150);
    EXPECT_EQ(at(*image, 9, 9), 255);
    deleteAcrPoints(points);
}

TEST(AcrLayout, FloodFromColumnZeroOrOutsideErasesNothing) {
    ImagePtr image = gray(20, 20, 0);
    AcrPoints* points = createAcrPoints(4);
    EXPECT_EQ(clearNearPoints(image.get(), 0, 5, points), 0);
    EXPECT_EQ(points->count, 0);
    EXPECT_TRUE(points->points.empty()) << "the list's array is released";
    EXPECT_EQ(std::count(image->data.begin(), image->data.end(), 0), long(image->data.size()));
    // Without a list the return value is 1 for a start inside the image, even in column 0, so it
    // does not tell whether ink was erased.
    EXPECT_EQ(clearNearPoints(image.get(), 0, 5, nullptr), 1);
    EXPECT_EQ(clearNearPoints(image.get(), 20, 5, nullptr), 0);
    EXPECT_EQ(clearNearPoints(image.get(), 3, -1, nullptr), 0);
    EXPECT_EQ(clearNearPoints(nullptr, 3, 3, nullptr), 0);
    deleteAcrPoints(points);
}

TEST(AcrLayout, FloodReachesColumnZeroFromInside) {
    ImagePtr image = gray(20, 20, 255);
    for (int x = 0; x < 10; ++x) set(*image, x, 7, 0);
    EXPECT_EQ(clearNearPoints(image.get(), 5, 7, nullptr), 1);
    EXPECT_EQ(at(*image, 0, 7), 150);
}

TEST(AcrLayout, CornerRolesOfASyntheticCard) {
    ImagePtr image = syntheticCard({});
    CornersPtr roles(getCorners(image.get()), deleteAcrCorners);
    ASSERT_TRUE(roles);
    const int expected[4][2] = {{60, 60}, {540, 60}, {60, 740}, {540, 740}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(roles->corner[k].x, expected[k][0], 1) << k;
        EXPECT_NEAR(roles->corner[k].y, expected[k][1], 1) << k;
    }
    AcrLocations locations;
    // The line runs from row 200 to 500, and its start is the end nearer corner 1. Blocks are
    // listed from corner 2 towards corner 3. Finding the marks erases them, so a second call on
    // this picture returns 0.
    ASSERT_EQ(getLocations(image.get(), roles.get(), &locations), 1);
    EXPECT_EQ(locations.sideMarkCount, 0);
    EXPECT_NEAR(locations.lineStart.y, 200, 2) << "the line's end towards corner 1";
    EXPECT_NEAR(locations.lineLength, 300, 3);
    for (int b = 0; b < 5; ++b) EXPECT_NEAR(locations.blockStarts[b].x, 110 + 80 * b, 2) << b;
    EXPECT_NEAR(locations.blockLength, 60, 2);
    EXPECT_EQ(at(*image, 541, 300), 150) << "the line is erased";
    EXPECT_EQ(getLocations(image.get(), roles.get(), &locations), 0) << "the marks are gone";
}

TEST(AcrLayout, CornerRolesFailWithAFifthAlikeRingOrTwoCandidatesForCornerThree) {
    // Blocks along the top make corner 1 fit the part of corner 3 as well, since the line already
    // runs on its side. A fifth ring of the same band of 12 leaves no way to pick four.
    for (const SyntheticCard& card : {SyntheticCard{true, false, false}, SyntheticCard{false, true, false}}) {
        ImagePtr image = syntheticCard(card);
        EXPECT_FALSE(CornersPtr(getCorners(image.get()), deleteAcrCorners)) << card.extraBlocks << card.fifthAlike;
    }
}

TEST(AcrLayout, AFifthUnlikeRingGetsItsInkBack) {
    ImagePtr image = syntheticCard({false, false, true});
    CornersPtr roles(getCorners(image.get()), deleteAcrCorners);
    ASSERT_TRUE(roles);
    // The ring of band 8 has a hole about 4 in radius and ends near 12. A point 10 from the centre
    // is therefore in the band and returns to 0. The centre was paper but carries a mark, and
    // marks become ink too. The point 11 across and 11 up is outside the ring yet inside its box,
    // so its 200 remains.
    EXPECT_EQ(at(*image, 300 - 10, 400), 0) << "ring band";
    EXPECT_EQ(at(*image, 300, 400), 0) << "the marked centre too";
    EXPECT_EQ(at(*image, 300 + 11, 400 - 11), 200) << "paper in the box stays marked";
    EXPECT_EQ(at(*image, 60 - 14, 60), 150) << "a corner stays repainted";
}

TEST(AcrLayout, TooFewCornersOrNoImage) {
    ImagePtr blank = gray(300, 300, 255);
    EXPECT_FALSE(CornersPtr(getCorners(blank.get()), deleteAcrCorners));
    EXPECT_FALSE(CornersPtr(getCorners(nullptr), deleteAcrCorners));
    AcrLocations locations;
    EXPECT_EQ(getLocations(blank.get(), nullptr, &locations), 0);
    EXPECT_FALSE(createAcrLines(0));
}
