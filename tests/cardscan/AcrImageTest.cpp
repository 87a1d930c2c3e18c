/*
 * Checks the picture record and the filters that turn a photo into black and white. The filters
 * return a new image, or null for input they cannot take, and own() wraps the result so that it is
 * freed even when an expectation fails. Inputs are tiny pictures whose output can be worked out by
 * hand, which makes the rounding, the edges and the untouched borders part of what is fixed here.
 * The background tests come last because they work at a reduced size and need larger pictures.
 */
#include "cardscan/CardImages.h"

#include <gtest/gtest.h>

#include <functional>

using namespace acr;
using cardtest::at;
using cardtest::gray;
using cardtest::ImagePtr;
using cardtest::own;
using cardtest::set;

TEST(AcrImage, RowLengthsRoundUpToFourBytes) {
    struct Case { uint32_t bits; int32_t width; int32_t bytesPerRow; };
    // Five 24-bit pixels take 15 bytes and are padded to 16; 101 gray pixels are padded to 104,
    // while 4 already fit. Code that steps from row to row must use bytesPerRow, not the width.
    for (const Case& c : {Case{8, 101, 104}, Case{24, 5, 16}, Case{32, 3, 12}, Case{8, 4, 4}, Case{24, 1, 4}}) {
        ImagePtr image = own(createAcrImage(c.bits, c.width, 2, nullptr));
        ASSERT_TRUE(image) << c.bits << "x" << c.width;
        EXPECT_EQ(image->bytesPerRow, c.bytesPerRow) << c.bits << "x" << c.width;
        EXPECT_EQ(image->data.size(), size_t(2 * c.bytesPerRow));
    }
}

TEST(AcrImage, CreationRefusesInvalidShapesAndCopiesASource) {
    EXPECT_FALSE(createAcrImage(16, 4, 4, nullptr));
    EXPECT_FALSE(createAcrImage(8, 0, 4, nullptr));
    EXPECT_FALSE(createAcrImage(8, 4, -1, nullptr));
    // One row would take 2^32 bytes, more than 32 bits can hold, so the size must be worked out in
    // a wider type before it is compared with the limit.
    EXPECT_FALSE(createAcrImage(32, 1 << 30, 1 << 30, nullptr)) << "more memory than a picture may take";
    // The source is read with padded rows: width 3 means 4 bytes per row, so pixel (2, 1) is byte
    // 4 + 2 = 6, which holds 7. The values 4 and 8 are padding.
    const uint8_t source[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ImagePtr image = own(createAcrImage(8, 3, 2, source));
    ASSERT_TRUE(image);
    EXPECT_EQ(at(*image, 2, 1), 7);
    deleteAcrImage(nullptr);
}

TEST(AcrImage, InconsistentRecordsAreInvalidForEveryFilter) {
    std::vector<std::function<void(AcrImage&)>> damages{
        [](AcrImage& i) { i.bytesPerRow += 4; }, [](AcrImage& i) { i.data.pop_back(); },
        [](AcrImage& i) { i.bitsPerPixel = 12; }, [](AcrImage& i) { i.width = 0; },
        [](AcrImage& i) { i.height = -3; }, [](AcrImage& i) { i.data.clear(); }};
    ImagePtr good = gray(8, 8, 100);
    for (size_t k = 0; k < damages.size(); ++k) {
        // A fresh copy for each round keeps the damages apart, so a refusal is due to the one
        // field just changed.
        AcrImage bad = *good;
        damages[k](bad);
        SCOPED_TRACE(k);
        EXPECT_FALSE(isAcrImage(&bad));
        EXPECT_FALSE(own(copyAcrImageNearPoint(&bad, 2, 2, 3, 3)));
        EXPECT_FALSE(own(getStretchGrayAcrImage(&bad, 4, 4)));
        EXPECT_FALSE(own(getGrayAcrImage(&bad)));
        EXPECT_FALSE(own(getMeanFilterAcrImage(&bad)));
        EXPECT_FALSE(own(getBinaryAcrImageOtsu(&bad)));
        // Filters that take two pictures get the damaged one in either place, since checking one
        // argument says nothing about the other.
        EXPECT_FALSE(own(getBinaryAcrImageBkg(&bad, good.get(), 10)));
        EXPECT_FALSE(own(getBinaryAcrImageBkg(good.get(), &bad, 10)));
        EXPECT_FALSE(own(getDocBackgroundAcrImage(&bad, 3)));
        EXPECT_FALSE(own(getEqualBrightnessAcrImage(&bad, good.get())));
        EXPECT_FALSE(own(getEqualBrightnessAcrImage(good.get(), &bad)));
    }
    EXPECT_TRUE(isAcrImage(good.get()));
}

TEST(AcrImage, EightBitFiltersRefuseColourAndMismatchedPairs) {
    ImagePtr colour = own(createAcrImage(24, 8, 8, nullptr));
    // Both are 8 wide with equal row lengths, so the height alone tells them apart; comparing
    // widths would let the pair through.
    ImagePtr small = gray(8, 4, 100), big = gray(8, 8, 100);
    EXPECT_FALSE(own(copyAcrImageNearPoint(colour.get(), 2, 2, 3, 3)));
    EXPECT_FALSE(own(getStretchGrayAcrImage(colour.get(), 4, 4)));
    EXPECT_FALSE(own(getDocBackgroundAcrImage(colour.get(), 3)));
    EXPECT_FALSE(own(getBinaryAcrImageBkg(small.get(), big.get(), 10)));
    EXPECT_FALSE(own(getEqualBrightnessAcrImage(small.get(), big.get())));
    EXPECT_FALSE(own(getEqualBrightnessAcrImage(colour.get(), colour.get())));
}

TEST(AcrImage, GrayWeighsBlueGreenRedAndSkipsAlpha) {
    struct Case { uint32_t bits; std::vector<uint8_t> pixel; uint8_t gray; };
    // The results match the usual weights 0.114, 0.587 and 0.299 for blue, green and red. Green
    // gives 0.587 * 255 = 149.685 and is expected as 149, so the fraction is dropped. White must
    // still come out as 255, and the alpha of 7 adds nothing to red's 76.
    for (const Case& c : {Case{24, {255, 0, 0}, 29}, Case{32, {0, 0, 255, 7}, 76}, Case{32, {0, 255, 0, 0}, 149},
                          Case{24, {255, 255, 255}, 255}}) {
        ImagePtr image = own(createAcrImage(c.bits, 1, 1, nullptr));
        std::copy(c.pixel.begin(), c.pixel.end(), image->data.begin());
        ImagePtr result = own(getGrayAcrImage(image.get()));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->bitsPerPixel, 8u);
        EXPECT_EQ(at(*result, 0, 0), c.gray);
    }
}

TEST(AcrImage, EqualBrightnessSquaresTheRatioToTheBackground) {
    struct Case { uint8_t background, pixel, out; };
    // The result is 255 * (pixel / background)^2, rounded: 100 on 200 gives 63.75 and so 64, 127
    // on 255 gives 63.25 and so 63. A pixel brighter than its background stops at 255. A
    // background of 0 cannot divide, so the pixel passes unchanged.
    for (const Case& c : {Case{200, 100, 64}, Case{200, 200, 255}, Case{200, 250, 255}, Case{0, 77, 77},
                          Case{200, 0, 0}, Case{255, 127, 63}}) {
        ImagePtr image = gray(3, 2, c.pixel), background = gray(3, 2, c.background);
        ImagePtr out = own(getEqualBrightnessAcrImage(image.get(), background.get()));
        ASSERT_TRUE(out);
        EXPECT_EQ(at(*out, 1, 1), c.out) << int(c.background) << "/" << int(c.pixel);
    }
}

TEST(AcrImage, BackgroundThresholdKeepsPixelsAtMostTenDarkerThanPaper) {
    struct Case { uint8_t background, pixel, out; };
    // 200 - 190 = 10 is still paper, 11 is ink. For 220 the difference is -20, so it has to be
    // computed as a signed number.
    for (const Case& c : {Case{200, 190, 255}, Case{200, 189, 0}, Case{200, 220, 255}, Case{10, 0, 255}}) {
        ImagePtr image = gray(2, 2, c.pixel), background = gray(2, 2, c.background);
        ImagePtr out = own(getBinaryAcrImageBkg(image.get(), background.get(), 10));
        ASSERT_TRUE(out);
        EXPECT_EQ(at(*out, 0, 1), c.out) << int(c.background) << "/" << int(c.pixel);
    }
}

TEST(AcrImage, OtsuLeavesTheLastRowOfAnOddHeightAtZero) {
    ImagePtr image = gray(6, 5, 200);
    for (int x = 0; x < 6; ++x) set(*image, x, 1, 20);
    ImagePtr out = own(getBinaryAcrImageOtsu(image.get()));
    ASSERT_TRUE(out);
    for (int x = 0; x < 6; ++x) {
        // The source is 200 here, as in row 0, yet the result is 0, the value of ink. Whoever
        // reads the bottom row of an odd height must expect that.
        EXPECT_EQ(at(*out, x, 4), 0) << x;
        EXPECT_EQ(at(*out, x, 0), 255) << x;
        EXPECT_EQ(at(*out, x, 1), 0) << x;
    }
}

TEST(AcrImage, OtsuOfAUniformFirstTileKeepsThresholdZeroAndLaterTilesCarryTheirOwn) {
    // Tiles of 4 × 4: the top-left one uniform (no candidate), the top-right two-valued.
    ImagePtr image = gray(8, 8, 9);
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x) set(*image, x, y, x < 6 ? 40 : 180);
    ImagePtr out = own(getBinaryAcrImageOtsu(image.get()));
    ASSERT_TRUE(out);
    EXPECT_EQ(at(*out, 0, 0), 255) << "non-zero pixels of the uniform first tile become paper";
    EXPECT_EQ(at(*out, 4, 0), 0);
    EXPECT_EQ(at(*out, 7, 0), 255);
    // With the threshold at 0, a pixel of 0 stays 0 while the 9 above became 255: a pixel must
    // exceed the threshold to count as paper.
    ImagePtr zero = gray(4, 4, 0);
    EXPECT_EQ(at(*own(getBinaryAcrImageOtsu(zero.get())), 1, 1), 0);
}

TEST(AcrImage, OtsuOfOnePixelWideImagesNeedsNoDivisionByZero) {
    for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 4000}, std::pair{4000, 1}}) {
        ImagePtr image = gray(w, h, 90);
        ImagePtr out = own(getBinaryAcrImageOtsu(image.get()));
        ASSERT_TRUE(out) << w << "x" << h;
        EXPECT_EQ(at(*out, 0, 0), 255);
    }
}

TEST(AcrImage, WindowPastTheLeftEdgeKeepsPixelsInPlaceAndZerosOutside) {
    ImagePtr image = gray(5, 5, 0);
    // The values run from 1 to 45, so a 0 in the window can only mean a place outside the image.
    // The window's corner is the centre less half the size in whole numbers: 0 - 4 / 2 = -2 and 2
    // - 3 / 2 = 1.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) set(*image, x, y, uint8_t(10 * y + x + 1));
    ImagePtr window = own(copyAcrImageNearPoint(image.get(), 0, 2, 4, 3)); // top-left (-2, 1)
    ASSERT_TRUE(window);
    EXPECT_EQ(window->width, 4);
    EXPECT_EQ(at(*window, 0, 0), 0);
    EXPECT_EQ(at(*window, 1, 2), 0);
    EXPECT_EQ(at(*window, 2, 0), at(*image, 0, 1));
    EXPECT_EQ(at(*window, 3, 2), at(*image, 1, 3));
    ImagePtr outside = own(copyAcrImageNearPoint(image.get(), 100, -100, 3, 3));
    ASSERT_TRUE(outside);
    EXPECT_EQ(std::count(outside->data.begin(), outside->data.end(), 0), long(outside->data.size()));
}

TEST(AcrImage, MeanOfThreeByThreeFillsOnlyTheCentre) {
    const uint8_t values[9] = {10, 20, 30, 40, 50, 60, 70, 80, 91};
    ImagePtr image = gray(3, 3, 0);
    for (int i = 0; i < 9; ++i) set(*image, i % 3, i / 3, values[i]);
    ImagePtr out = own(getMeanFilterAcrImage(image.get()));
    ASSERT_TRUE(out);
    // The sum is 451, and 451 / 9 = 50.1 gives 50. The other eight pixels lack a full
    // neighbourhood and stay 0.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(at(*out, i % 3, i / 3), i == 4 ? 50 : 0) << i;
}

TEST(AcrImage, MeanRadiusGrowsWithTheLongerSide) {
    // 1920 pixels give a radius of 2: a single dark pixel darkens a 5 × 5 block by 1/25 of its depth.
    ImagePtr image = gray(1920, 8, 250);
    set(*image, 100, 4, 0);
    ImagePtr out = own(getMeanFilterAcrImage(image.get()));
    ASSERT_TRUE(out);
    // Column 102 is two away from the dark pixel, so its block still holds it: 250 * 24 / 25 =
    // 240. Column 103 is out of reach.
    EXPECT_EQ(at(*out, 102, 4), 240);
    EXPECT_EQ(at(*out, 103, 4), 250);
    EXPECT_EQ(at(*out, 1, 4), 0) << "the frame of width 2 stays 0";
    EXPECT_EQ(at(*out, 100, 1), 0);
}

TEST(AcrImage, DiscOfRadiusOneIsItsCornerPixel) {
    ImagePtr disc = own(getFillCircleAcrImage(1, 255, 7));
    ASSERT_TRUE(disc);
    ASSERT_EQ(disc->width, 3);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(at(*disc, i % 3, i / 3), i == 0 ? 255 : 7) << i;
    EXPECT_FALSE(own(getFillCircleAcrImage(0, 255, 0)));
    EXPECT_FALSE(own(getFillCircleAcrImage(-4, 255, 0)));
}

TEST(AcrImage, DiscIsCentredOnROneAndKeepsTheLastTwoRowsAndColumnsFilled) {
    for (int r : {3, 5, 10}) {
        ImagePtr disc = own(getFillCircleAcrImage(r, 255, 0));
        ASSERT_TRUE(disc);
        const int c = r - 1, side = 2 * r + 1;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const bool on = at(*disc, x, y) == 255;
                // The mirror of x about the centre is 2 * c - x. For r = 3 the centre is 2 and the
                // side 7, so columns 5 and 6 mirror to negative places and are compared with
                // themselves.
                EXPECT_EQ(on, at(*disc, 2 * c - x < side && 2 * c - x >= 0 ? 2 * c - x : x, y) == 255) << "mirror";
                if (x >= side - 2 || y >= side - 2) {
                    EXPECT_FALSE(on) << r << ": " << x << "," << y;
                }
                // Pixels between r - 2 and the rim are left open, because rounding decides them.
                if ((x - c) * (x - c) + (y - c) * (y - c) <= (r - 2) * (r - 2)) {
                    EXPECT_TRUE(on) << x << "," << y;
                }
            }
        EXPECT_EQ(at(*disc, c, 0), 255);
        EXPECT_EQ(at(*disc, 0, c), 255);
    }
}

TEST(AcrImage, StretchCopiesEqualLayoutsAndAveragesBlocksOtherwise) {
    ImagePtr image = gray(6, 6, 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) set(*image, x, y, uint8_t(x < 3 ? 30 : 210));
    ImagePtr same = own(getStretchGrayAcrImage(image.get(), 7, 6)); // 8 bytes per row either way
    ASSERT_TRUE(same);
    EXPECT_EQ(same->data, image->data);
    ImagePtr half = own(getStretchGrayAcrImage(image.get(), 3, 3));
    ASSERT_TRUE(half);
    // A block reaches one source column to either side of sx and is cut at the image's edge. The
    // mean divides by the columns really there: (30 + 30) / 2 = 30 at the edge, (30 + 30 + 210) /
    // 3 = 90 in the middle.
    EXPECT_EQ(at(*half, 0, 1), 30);  // sx = 0: columns 0 and 1
    EXPECT_EQ(at(*half, 1, 1), 90);  // sx = 2: columns 1, 2 and 3
    EXPECT_EQ(at(*half, 2, 1), 210); // sx = 4: columns 3, 4 and 5
}

TEST(AcrImage, DocumentBackgroundRemovesInkAndKeepsPaper) {
    ImagePtr image = gray(300, 300, 220);
    for (int y = 140; y < 144; ++y)
        for (int x = 100; x < 104; ++x) set(*image, x, y, 20);
    ImagePtr background = own(getDocBackgroundAcrImage(image.get(), 3));
    ASSERT_TRUE(background);
    EXPECT_EQ(background->width, 300);
    EXPECT_EQ(at(*background, 101, 141), 220) << "a 4-pixel blot is closed over";
    EXPECT_EQ(at(*background, 250, 30), 220);
    // 2 / 3 is 0 in whole numbers, so no reduced picture can exist. The temporary image lives
    // until the full expression ends, which keeps its raw pointer valid during the call.
    EXPECT_FALSE(own(getDocBackgroundAcrImage(gray(2, 300, 1).get(), 3))) << "a reduction of zero width";
    EXPECT_TRUE(own(getDocBackgroundAcrImage(gray(2, 2, 1).get(), 0))) << "factor below 1 counts as 1";
}

// The paper estimate's reach is the same share of the picture at every size, so a blot of a given
// share of the card is closed over (or kept) alike at 720 × 1280 and at 1080 × 1920.
TEST(AcrImage, DocumentBackgroundReachesTheSameShareAtEverySize) {
    struct Case { double share; bool closed; };
    for (const auto& [width, height] : {std::pair{720, 1280}, std::pair{1080, 1920}})
        for (const Case& c : {Case{0.012, true}, Case{0.025, false}}) {
            ImagePtr image = gray(width, height, 220);
            // A share of 0.012 gives blots of 15 and 23 pixels, 0.025 gives 32 and 48. The blot is
            // centred, so the pixel tested below lies inside it.
            const int side = int(c.share * height), left = width / 2 - side / 2, top = height / 2 - side / 2;
            for (int y = top; y < top + side; ++y)
                for (int x = left; x < left + side; ++x) set(*image, x, y, 20);
            ImagePtr background = own(getDocBackgroundAcrImage(image.get(), 3));
            ASSERT_TRUE(background);
            EXPECT_EQ(at(*background, width / 2, height / 2) == 220, c.closed)
                << width << "x" << height << ", a blot of " << side << " pixels";
        }
}
