// The reader's first stages on cards drawn by cardgen from the card's description.
#include "cardscan/CardImages.h"
#include "cardscan/reader/AcrReader.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace acr;
using cardtest::CornersPtr;
using cardtest::ImagePtr;

namespace drawn_card_test {

struct CardCase {
    int width, height, depth;
    uint32_t seed;
};

// Builds names such as 720x1280_8bit_seed1. GoogleTest accepts only letters, digits and
// underscores here and needs each name to be unique, which the distinct seeds ensure.
std::string name(const testing::TestParamInfo<CardCase>& info) {
    const CardCase& c = info.param;
    return std::to_string(c.width) + "x" + std::to_string(c.height) + "_" + std::to_string(c.depth) + "bit_seed" +
           std::to_string(c.seed);
}

cardgen::DrawnCard draw(const CardCase& c, const std::string& variant = "clean") {
    cardgen::CardOptions options;
    options.width = c.width;
    options.height = c.height;
    options.depth = c.depth;
    options.seed = c.seed;
    options.variant = variant;
    return cardgen::CardDrawer::draw(options);
}

// Allows two pixels either way on each axis, as drawn edges and detected ones need not fall on the
// same pixel.
void expectNear(AcrPoint p, const nlohmann::json& expected, const std::string& what) {
    EXPECT_NEAR(p.x, expected[0].get<double>(), 2.0) << what;
    EXPECT_NEAR(p.y, expected[1].get<double>(), 2.0) << what;
}

class DrawnCard : public testing::TestWithParam<CardCase> {};

// Runs the stages on one detection image and compares each with the sidecar, the drawer's record
// of where things were put. getLocations takes the corners as input, so a failed corner search
// ends the test before it.
TEST_P(DrawnCard, FrameCornersAndLayoutMarksAreWhereTheyWereDrawn) {
    const cardgen::DrawnCard card = draw(GetParam());
    const nlohmann::json& side = card.sidecar;
    ImagePtr detection = cardtest::detection(card);
    ASSERT_TRUE(detection);

    std::unique_ptr<AcrLine, void (*)(AcrLine*)> frame(getHorizon(detection.get()), deleteAcrLine);
    ASSERT_TRUE(frame);
    EXPECT_GE(frame->length, card.width / 3);

    CornersPtr corners(getCorners(detection.get()), deleteAcrCorners);
    ASSERT_TRUE(corners);
    for (int k = 0; k < 4; ++k)
        expectNear({corners->corner[k].x, corners->corner[k].y}, side["corners"][k], "corner " + std::to_string(k));

    AcrLocations locations;
    ASSERT_EQ(getLocations(detection.get(), corners.get(), &locations), 1);
    EXPECT_EQ(locations.sideMarkCount, 0);
    expectNear(locations.lineStart, side["lineStart"], "line start");
    // A segment opens and closes where the reader's inked window first and last meets the mark.
    EXPECT_NEAR(locations.lineLength, side["lineLength"].get<double>(), 5.0);
    EXPECT_NEAR(locations.blockLength, side["blockLength"].get<double>(), 5.0);
    for (int b = 0; b < 5; ++b) expectNear(locations.blockStarts[b], side["blockStarts"][b], "block " + std::to_string(b));
}

// The sidecar's failsAt names the stage that should give up. Both early stages are checked in both
// directions: a card meant to fail later must still yield its frame and its corners, and the full
// reading must return 0 for every variant.
TEST_P(DrawnCard, LayoutVariantsFailAtTheirStage) {
    for (const char* variant : {"fifth-ring", "no-end-marks", "frame-at-edge", "answers-99", "answers-101", "missing-number"}) {
        const cardgen::DrawnCard card = draw(GetParam(), variant);
        ImagePtr detection = cardtest::detection(card);
        ASSERT_TRUE(detection);
        std::unique_ptr<AcrLine, void (*)(AcrLine*)> frame(getHorizon(detection.get()), deleteAcrLine);
        // getCorners works from the detection image alone, so it is expected to succeed even on a
        // card whose frame search fails.
        CornersPtr corners(getCorners(detection.get()), deleteAcrCorners);
        const std::string failsAt = card.sidecar["failsAt"];
        EXPECT_EQ(bool(frame), failsAt != "getHorizon") << variant;
        EXPECT_EQ(bool(corners), failsAt != "getCorners") << variant;
        // Room for 512 and 1024 strips, far more than these cards hold, so a 0 cannot come from
        // short buffers.
        std::vector<uint16_t> number(512, 0);
        std::vector<uint8_t> answers(1024, 0);
        EXPECT_EQ(readAcrImage(cardtest::picture(card).get(), {number.data(), 512, answers.data(), 1024}, nullptr), 0)
            << variant;
    }
}

// Answer-length strips of the picture, each flooded once from its first dark pixel (as the sweep
// would find them, but over the whole picture).
int answerStripsOf(const cardgen::DrawnCard& card) {
    ImagePtr picture = cardtest::picture(card);
    std::unique_ptr<AcrImages, void (*)(AcrImages*)> images(createAcrImages(picture.get()), deleteAcrImages);
    // -1 marks a failed early stage; it can never pass the caller's check for more than 1024.
    if (!images) return -1;
    CornersPtr corners(getCorners(images->detection), deleteAcrCorners);
    AcrLocations locations;
    if (!corners || !getLocations(images->detection, corners.get(), &locations)) return -1;
    int strips = 0;
    for (int y = 0; y < card.height; ++y)
        for (int x = 0; x < card.width; ++x) {
            AcrString strip;
            // getAcrString overwrites the ink it floods with a value above 128, whatever kind it
            // finds, so later pixels of the same strip are skipped and each strip counts once.
            if (cardtest::at(*images->detection, x, y) < 128)
                strips += getAcrString(images.get(), x, y, corners.get(), &locations, &strip) == 4;
        }
    return strips;
}

TEST_P(DrawnCard, FinePrintHoldsMoreStripsThanTheTablesAndIsRefused) {
    for (const char* variant : {"fine-print", "fine-print-side-marks"}) {
        const cardgen::DrawnCard card = draw(GetParam(), variant);
        // Both the drawer's count and the reader's own count must exceed 1024; otherwise the
        // refusal below could have some other cause and the test would prove nothing about the
        // tables.
        EXPECT_GT(card.sidecar["finePrintStrips"].get<int>(), 1024) << variant;
        EXPECT_GT(answerStripsOf(card), 1024) << variant;
        // Buffers larger than the tables: the tables alone refuse the picture, and nothing is written.
        std::vector<uint16_t> number(4096, 0xbeef);
        std::vector<uint8_t> answers(4096, 0xa5);
        EXPECT_EQ(readAcrImage(cardtest::picture(card).get(), {number.data(), 4096, answers.data(), 4096}, nullptr), 0)
            << variant;
        // The fill patterns must survive in full, which shows that a refused reading leaves the
        // caller's buffers untouched.
        EXPECT_EQ(std::count(number.begin(), number.end(), 0xbeef), 4096) << variant;
        EXPECT_EQ(std::count(answers.begin(), answers.end(), 0xa5), 4096) << variant;
    }
}

TEST_P(DrawnCard, SideMarksAreCounted) {
    const cardgen::DrawnCard card = draw(GetParam(), "side-marks");
    ImagePtr detection = cardtest::detection(card);
    ASSERT_TRUE(detection);
    CornersPtr corners(getCorners(detection.get()), deleteAcrCorners);
    ASSERT_TRUE(corners);
    AcrLocations locations;
    ASSERT_EQ(getLocations(detection.get(), corners.get(), &locations), 1);
    EXPECT_EQ(locations.sideMarkCount, card.sidecar["sideMarkCount"].get<int>());
    // Six is also the count with which the sorting tests select the layout that is free of the
    // ten-number, hundred-answer rule.
    EXPECT_GE(locations.sideMarkCount, 6);
}

// Reads a standard card with the scan screen's buffers and checks every mask against the sidecar.
AcrInformation expectReadAsDrawn(const cardgen::DrawnCard& card) {
    ImagePtr picture = cardtest::picture(card);
    // No real mask can equal these fill values: a number strip has 10 cells, at most 0x03ff, and
    // an answer strip 4 cells, at most 0x0f. An entry that was not written therefore fails the
    // comparison.
    std::vector<uint16_t> number(512, 0xffff);
    std::vector<uint8_t> answers(1024, 0xff);
    // Starting every field at 7 exposes one that the reader leaves unset.
    AcrInformation information{7, 7, 7, 7, 7, 7};
    EXPECT_EQ(readAcrImage(picture.get(), {number.data(), 512, answers.data(), 1024}, &information), 1);
    EXPECT_EQ(std::vector<uint16_t>(number.begin(), number.begin() + 10), card.sidecar["digitMasks"].get<std::vector<uint16_t>>());
    EXPECT_EQ(std::vector<uint8_t>(answers.begin(), answers.begin() + 100), card.sidecar["answerMasks"].get<std::vector<uint8_t>>());
    EXPECT_EQ(number[10], 0xffff) << "nothing written past the strips";
    EXPECT_EQ(answers[100], 0xff);
    return information;
}

TEST_P(DrawnCard, ReadsThePupilNumberAndTheAnswers) {
    const cardgen::DrawnCard card = draw(GetParam());
    const AcrInformation information = expectReadAsDrawn(card);
    // The sidecar lists the six values in the order used below: type, version, answer count,
    // answer bytes, digit count, number bytes. A change of order must be made on both sides.
    const std::vector<int32_t> expected = card.sidecar["information"];
    EXPECT_EQ((std::vector<int32_t>{information.cardType, information.cardVersion, information.answerCount,
                                    information.answerBytes, information.digitCount, information.numberBytes}),
              expected);
}

TEST_P(DrawnCard, BuffersTooSmallForTheStripsFailTheReading) {
    const cardgen::DrawnCard card = draw(GetParam());
    ImagePtr picture = cardtest::picture(card);
    std::vector<uint16_t> number(10, 0xffff);
    std::vector<uint8_t> answers(100, 0xff);
    // Each failing call states a capacity one short of the need, 9 of 10 or 99 of 100, while the
    // vectors really hold the full size. The last call shows that an exact fit is enough.
    EXPECT_EQ(readAcrImage(picture.get(), {number.data(), 9, answers.data(), 100}, nullptr), 0);
    EXPECT_EQ(readAcrImage(picture.get(), {number.data(), 10, answers.data(), 99}, nullptr), 0);
    // Must come before the successful reading, which overwrites the pattern.
    EXPECT_EQ(std::count(number.begin(), number.end(), 0xffff), 10) << "nothing written";
    EXPECT_EQ(readAcrImage(picture.get(), {number.data(), 10, answers.data(), 100}, nullptr), 1);
}

TEST_P(DrawnCard, ASideMarkCardIsAnotherLayoutWithZeroCounts) {
    const cardgen::DrawnCard card = draw(GetParam(), "side-marks");
    ImagePtr picture = cardtest::picture(card);
    std::vector<uint16_t> number(512, 0);
    std::vector<uint8_t> answers(1024, 0);
    AcrInformation information{7, 7, 7, 7, 7, 7};
    ASSERT_EQ(readAcrImage(picture.get(), {number.data(), 512, answers.data(), 1024}, &information), 1);
    EXPECT_EQ(information.cardType, -1);
    // One sum covers five fields: had they kept their starting value of 7, it would be 35 instead
    // of 0.
    EXPECT_EQ(information.answerCount + information.digitCount + information.numberBytes + information.answerBytes +
                  information.cardVersion, 0);
}

// Every TEST_P above runs once per case: three picture sizes, 8-bit gray and 32-bit colour, and a
// different seed each time.
INSTANTIATE_TEST_SUITE_P(Cards, DrawnCard,
                         testing::Values(CardCase{720, 1280, 8, 1}, CardCase{720, 1280, 32, 2},
                                         CardCase{720, 1280, 8, 3}, CardCase{1080, 1920, 8, 4},
                                         CardCase{1080, 1920, 32, 5}, CardCase{800, 1280, 8, 6}),
                         name);

// A partial mark covers a share of the cell's central reading disc; the sidecar expects it filled
// above 0.8. A mark well above reads as filled at both sizes; one well below is never read as a
// mark: the card reads as drawn (the cell blank) or, where the part-filled cell is too dark to call
// blank and too pale for a mark, is refused.
TEST(PartialMarks, ReadAsFilledOnlyWellAboveTheThreshold) {
    struct Row {
        int width, height, depth;
        double fill;
    };
    for (const Row row : {Row{720, 1280, 8, 0.6}, Row{720, 1280, 32, 0.95}, Row{1080, 1920, 8, 0.95},
                          Row{1080, 1920, 32, 0.5}, Row{720, 1280, 8, 0.5}, Row{1080, 1920, 8, 0.6}}) {
        cardgen::CardOptions options;
        options.width = row.width;
        options.height = row.height;
        options.depth = row.depth;
        // Derives the seed from the fill, so 0.5, 0.6 and 0.95 give 90, 100 and 135 and every run
        // draws the same cards.
        options.seed = 40 + uint32_t(row.fill * 100);
        options.fill = row.fill;
        // All rows share one test, and the helper reports failures at its own lines; the trace
        // adds which row was being read.
        SCOPED_TRACE(std::to_string(row.width) + " fill " + std::to_string(row.fill));
        const cardgen::DrawnCard card = cardgen::CardDrawer::draw(options);
        // Above 0.8 the sidecar masks include the partial mark, so the card must be read, and read
        // with that cell filled.
        if (row.fill > 0.8) {
            expectReadAsDrawn(card);
            continue;
        }
        ImagePtr picture = cardtest::picture(card);
        std::vector<uint16_t> number(512, 0);
        std::vector<uint8_t> answers(1024, 0);
        // A return of 0 is an accepted outcome for a pale mark. Only when the card is read must
        // the masks match the sidecar, in which the cell is blank.
        if (!readAcrImage(picture.get(), {number.data(), 512, answers.data(), 1024}, nullptr)) continue;
        EXPECT_EQ(std::vector<uint16_t>(number.begin(), number.begin() + 10), card.sidecar["digitMasks"].get<std::vector<uint16_t>>());
        EXPECT_EQ(std::vector<uint8_t>(answers.begin(), answers.begin() + 100), card.sidecar["answerMasks"].get<std::vector<uint8_t>>());
    }
}

}  // namespace drawn_card_test
