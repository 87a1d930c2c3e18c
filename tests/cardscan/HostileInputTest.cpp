// Every stage on pictures that are not cards: tiny, degenerate, damaged and random. Nothing may
// read or write outside an image (the sanitized build checks), and every stage fails cleanly.
#include "cardscan/CardImages.h"
#include "cardscan/reader/AcrReader.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

using namespace acr;
using cardtest::CornersPtr;
using cardtest::gray;
using cardtest::ImagePtr;
using cardtest::LinesPtr;
using cardtest::own;

namespace {

// Runs every stage on one picture and its binary images.
void runStages(const AcrImage* picture) {
    // Both capacities handed to the reader equal the real buffer sizes, so a write past either one
    // leaves its vector. The expected 0 limits this helper to pictures without a readable card.
    std::vector<uint16_t> number(512, 0);
    std::vector<uint8_t> answers(1024, 0);
    AcrInformation information;
    EXPECT_EQ(readAcrImage(picture, {number.data(), 512, answers.data(), 1024}, &information), 0);
    std::unique_ptr<AcrImages, void (*)(AcrImages*)> images(createAcrImages(picture), deleteAcrImages);
    // A picture too poor to yield binary images may end here without a failure, since the later
    // stages need them.
    if (!images) return;
    ASSERT_TRUE(isAcrImages(images.get()));
    AcrImage& detection = *images->detection;
    // The line is held only so that it gets deleted: noise may or may not produce one, so neither
    // outcome is checked.
    std::unique_ptr<AcrLine, void (*)(AcrLine*)> frame(getHorizon(&detection), deleteAcrLine);
    CornersPtr corners(getCorners(&detection), deleteAcrCorners);
    AcrLocations locations;
    if (corners) getLocations(&detection, corners.get(), &locations);
    AcrPoints* points = createAcrPoints(1);
    // Integer halves name a real pixel at any size from 1 x 1 up: there 1 / 2 gives (0, 0).
    clearNearPoints(&detection, detection.width / 2, detection.height / 2, points);
    deleteAcrPoints(points);
    // A position far off the picture must still give a window, as its 3 x 3 size is harmless. Only
    // an excessive size is refused, as ExtremeCoordinatesStayInsideTheImage expects.
    ImagePtr window(copyAcrImageNearPoint(images->gray, INT_MIN, INT_MAX, 3, 3), deleteAcrImage);
    EXPECT_TRUE(window);
}

// The same seed gives the same bytes on each run, so a failure can be repeated. The size must be
// one createAcrImage accepts, because the result is used without a null check.
ImagePtr noise(uint32_t bits, int width, int height, uint32_t seed) {
    ImagePtr image = own(createAcrImage(bits, width, height, nullptr));
    std::mt19937 random(seed);
    for (uint8_t& b : image->data) b = uint8_t(random());
    return image;
}

} // namespace

TEST(HostileInput, TinyAndStripPicturesGoThroughEveryStage) {
    for (uint32_t bits : {8u, 24u, 32u})
        for (auto [w, h] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 3}, std::pair{1, 4000}, std::pair{4000, 1},
                            std::pair{5, 4000}, std::pair{4000, 5}}) {
            SCOPED_TRACE(std::to_string(bits) + ": " + std::to_string(w) + "x" + std::to_string(h));
            // The temporary image lives until the end of the full statement, so the raw pointer
            // stays valid throughout runStages.
            runStages(noise(bits, w, h, 7).get());
            runStages(own(createAcrImage(bits, w, h, nullptr)).get());
        }
}

TEST(HostileInput, RandomNoiseFindsNoCard) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        // Odd seeds give 8-bit pictures and even ones 32-bit, so the four seeds cover each depth
        // twice.
        ImagePtr image = noise(seed % 2 ? 8 : 32, 360, 640, seed);
        std::unique_ptr<AcrImages, void (*)(AcrImages*)> images(createAcrImages(image.get()), deleteAcrImages);
        ASSERT_TRUE(images);
        // runStages accepts corners if they turn up, so their absence has to be checked here.
        EXPECT_FALSE(CornersPtr(getCorners(images->detection), deleteAcrCorners)) << seed;
        runStages(image.get());
    }
}

TEST(HostileInput, ZeroSizeAndInconsistentRecordsYieldNothing) {
    AcrImage empty;
    EXPECT_FALSE(createAcrImages(&empty));
    EXPECT_FALSE(getHorizon(&empty));
    EXPECT_FALSE(getCornerArray(&empty));
    EXPECT_FALSE(getCorners(&empty));
    EXPECT_FALSE(getLines(&empty, {0, 0}, {5, 5}, 1));
    EXPECT_EQ(clearNearPoints(&empty, 0, 0, nullptr), 0);
    AcrImage lying = *gray(10, 10, 0);
    lying.height = 1000; // the buffer holds 10 rows
    EXPECT_FALSE(createAcrImages(&lying));
    EXPECT_FALSE(getHorizon(&lying));
    EXPECT_FALSE(getCorners(&lying));
    // Row 500 passes a check against the claimed height of 1000 but lies beyond the 10 rows held,
    // so only comparing the size with the buffer can refuse it.
    EXPECT_EQ(clearNearPoints(&lying, 5, 500, nullptr), 0);
    AcrCorner corner;
    EXPECT_EQ(isCorner(&lying, 5, 500, &corner), 0);
    AcrPoints* points = createAcrPoints(4);
    EXPECT_EQ(getLinePoints(&lying, 1, 500, points), 0);
    deleteAcrPoints(points);
    deleteAcrImages(nullptr);
    EXPECT_FALSE(isAcrImages(nullptr));
}

TEST(HostileInput, ExtremeCoordinatesStayInsideTheImage) {
    ImagePtr image = noise(8, 64, 64, 3);
    // The extremes make plain int differences overflow: INT_MAX - INT_MIN is 4294967295. (63, 63)
    // is the last pixel inside and (-1, 64) is one step outside on both axes.
    const AcrPoint far[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}, {0, 0}, {63, 63}, {-1, 64}};
    for (AcrPoint a : far)
        for (AcrPoint b : far) {
            LinesPtr found(getLines(image.get(), a, b, 1), deleteAcrLines);
            // Points off the picture still give a list, perhaps an empty one, whereas an empty
            // image gives null.
            ASSERT_TRUE(found);
            AcrLine line;
            // The results are ignored because any answer will do. Repeating a point makes one of
            // the two spans zero long, and a == b makes both so.
            isHorizon(image.get(), a, b, b, &line);
            isHorizon(image.get(), a, a, b, &line);
        }
    AcrCorners corners;
    for (AcrCorner& c : corners.corner) c = {INT_MAX, INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MIN};
    AcrLocations locations;
    EXPECT_EQ(getLocations(image.get(), &corners, &locations), 0);
    const AcrCorner dot{0, 0, 5, 5, 5, 5};
    EXPECT_EQ(likeCorner(&corners.corner[0], &dot), 0);
    // Both corners were filled with the same values by the loop above, so their differences are 0
    // although the values are extreme.
    EXPECT_EQ(likeCorner(&corners.corner[0], &corners.corner[1]), 1) << "equal boxes are alike, however large";
    // The side is 1048576, so the window would need 2^40 pixels, about a million times a megabyte
    // at 8 bits each.
    EXPECT_FALSE(own(copyAcrImageNearPoint(image.get(), 0, 0, 1 << 20, 1 << 20))) << "too large a window";
    EXPECT_FALSE(own(getStretchGrayAcrImage(image.get(), INT_MAX, INT_MAX)));
    EXPECT_FALSE(own(getFillCircleAcrImage(INT_MAX, 255, 0)));
}
