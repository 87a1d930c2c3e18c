// Rubbed-out marks against faint filled ones, and why the reader refuses a picture.
#include "cardscan/CardImages.h"
#include "cardscan/reader/AcrReader.h"

#include <gtest/gtest.h>

using namespace acr;
using cardtest::ImagePtr;

namespace acr_refusal_test {

// Reads a drawn card with a report; the masks are compared with the sidecar when it is read.
struct Reading {
    int32_t result = 0;
    AcrReport report;
};

Reading readCard(const cardgen::CardOptions& options) {
    const cardgen::DrawnCard card = cardgen::CardDrawer::draw(options);
    ImagePtr picture = cardtest::picture(card);
    std::vector<uint16_t> number(512, 0);
    std::vector<uint8_t> answers(1024, 0);
    Reading reading;
    reading.result = readAcrImage(picture.get(), {number.data(), 512, answers.data(), 1024}, nullptr, &reading.report);
    if (reading.result) {
        EXPECT_EQ(std::vector<uint16_t>(number.begin(), number.begin() + 10), card.sidecar["digitMasks"].get<std::vector<uint16_t>>());
        EXPECT_EQ(std::vector<uint8_t>(answers.begin(), answers.begin() + 100), card.sidecar["answerMasks"].get<std::vector<uint8_t>>());
    }
    return reading;
}

} // namespace acr_refusal_test

using acr_refusal_test::readCard;

// A rubbed-out mark is uneven (its darkest fifth well darker than its 80 % level) and stays pale once
// its grain is evened out; a filled one is even, and a light pencil mark, grainy pixel by pixel, is as
// dark as a mark once evened. Only a pale uneven cell without print-dark ink over a good part of it is
// taken for paper; a disc off its cell, half on a mark, cannot be judged. The limits follow the card's
// print.
TEST(AcrFill, PaleUnevenCellsAreRubbedOutMarks) {
    struct Case {
        const char* name;
        double darkness, core, evened, evenedCore, inkScale, judged;
    };
    const double u = kAcrUnjudged;
    for (const Case& c : std::vector<Case>{
             {"a rubbed mark: streaks of residue", 0.25, 0.44, 0.28, 0.40, 1.0, 0.0},
             {"a rubbed mark at 0.71 of its core", 0.30, 0.42, 0.33, 0.40, 1.0, 0.0},
             {"even enough to be a faint mark", 0.30, 0.36, 0.31, 0.35, 1.0, 0.30},
             {"a light grainy pencil mark", 0.38, 0.54, 0.41, 0.50, 1.0, 0.38},
             {"a pencil mark", 0.55, 0.60, 0.57, 0.59, 1.0, 0.55},
             {"paper with a bubble's outline", 0.05, 0.70, 0.06, 0.70, 1.0, 0.0},
             {"paper", 0.0, 0.0, 0.0, 0.0, 1.0, 0.0},
             {"a disc a third on a mark", 0.28, 0.75, 0.35, 0.74, 1.0, u},
             {"a disc straddling a mark's edge", 0.57, 0.90, 0.59, 0.90, 1.0, u},
             {"a light pencil mark on a washed-out card", 0.15, 0.21, 0.17, 0.20, 0.4, 0.15},
             {"the same cell on a card of dark print", 0.15, 0.21, 0.17, 0.20, 1.0, 0.0},
         })
        EXPECT_DOUBLE_EQ(acrFilledDarkness(c.darkness, {c.core, c.evened, c.evenedCore}, c.inkScale), c.judged) << c.name;
    const double unjudged[] = {0.02, 0.9, u, 0.01};
    EXPECT_EQ(judgeAcrCells(unjudged, 4, false), kAcrUnreadable) << "a cell that cannot be judged";
}

// Whole cards: marks rubbed out at 20 to 60 % of the ink's darkness, beside a mark or alone in a
// blank strip, read as drawn; so do pencil marks at 60 to 85 %.
TEST(AcrFill, RubbedOutMarksAndPencilMarksReadAsDrawn) {
    for (const double residue : {20.0, 45.0, 60.0}) {
        cardgen::CardOptions options;
        options.seed = 500 + uint32_t(residue);
        options.erased = residue;
        options.erasedAlone = 4;
        SCOPED_TRACE("residue " + std::to_string(residue));
        EXPECT_EQ(readCard(options).result, 1);
    }
    cardgen::CardOptions pencil;
    pencil.seed = 77;
    pencil.pencil = true;
    EXPECT_EQ(readCard(pencil).result, 1);
}

// Light pencil marks (45 to 70 % of the ink's darkness, with the graphite's grain) are read, never
// taken for rubbed-out marks and so for blanks; beside rubbed-out marks too.
TEST(AcrFill, LightGrainyPencilMarksReadAsDrawn) {
    for (const uint32_t seed : {113u, 213u, 313u}) {
        cardgen::CardOptions light;
        light.seed = seed;
        light.lightPencil = true;
        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_EQ(readCard(light).result, 1);
        light.erased = 40;
        light.erasedAlone = 3;
        EXPECT_EQ(readCard(light).result, 1) << "with rubbed-out marks";
    }
}

// A pale uneven cell is a rubbed-out mark only where the card's own clear marks are far darker: on a
// card filled lightly in pencil a soft photo leaves a mark as uneven as a rubbed-out one, so a cell near
// the marks' darkness (nearer still where the paper around it is uneven, as beside a fold) cannot be
// judged. A crease's thin valley across a mark leaves half of it at the mark's level and is read; a
// disc half on a mark is not.
TEST(AcrFill, APaleUnevenCellNearTheCardsOwnMarksCannotBeJudged) {
    struct Case {
        const char* name;
        double darkness;
        AcrCellTexture texture; // core, evened, evened core, evened middle, paper spread
        double markLevel, judged;
    };
    const double u = kAcrUnjudged;
    for (const Case& c : std::vector<Case>{
             {"a soft light pencil mark on a light pencil card", 0.34, {0.48, 0.35, 0.47, 0.42, 0.0}, 0.5, u},
             {"the same cell on a card of ink marks", 0.34, {0.48, 0.35, 0.47, 0.42, 0.0}, 0.88, 0.0},
             {"the same cell before the card's marks are known", 0.34, {0.48, 0.35, 0.47, 0.42, 0.0}, 0.0, 0.0},
             {"a rubbed-out mark on a light pencil card", 0.18, {0.36, 0.24, 0.34, 0.26, 0.0}, 0.5, 0.0},
             {"the same beside a fold's shade", 0.18, {0.36, 0.24, 0.34, 0.26, 0.15}, 0.5, 0.0},
             {"the same on paper uneven around it", 0.18, {0.36, 0.24, 0.34, 0.26, 0.2}, 0.5, u},
             {"a crease's valley across a light pencil mark", 0.45, {0.69, 0.45, 0.67, 0.49, 0.0}, 0.5, 0.45},
             {"a disc half on a mark", 0.40, {0.90, 0.42, 0.90, 0.50, 0.0}, 0.88, u},
         })
        EXPECT_DOUBLE_EQ(acrFilledDarkness(c.darkness, c.texture, 1.0, c.markLevel), c.judged) << c.name;
}

// The card's mark level is the middle of its clear marks (even, at least the ink level); too few give none.
TEST(AcrFill, TheCardsMarkLevelIsTheMiddleOfItsClearMarks) {
    auto strip = [](std::vector<double> darkness, double core) {
        AcrCellReadings r;
        r.count = int32_t(darkness.size());
        for (size_t i = 0; i < darkness.size(); ++i) r.darkness[i] = darkness[i], r.texture[i].core = core;
        return r;
    };
    const std::vector<AcrCellReadings> light{strip({0.5, 0.0, 0.0, 0.0}, 0.55), strip({0.0, 0.45, 0.0, 0.0}, 0.5),
                                             strip({0.0, 0.0, 0.55, 0.0}, 0.6), strip({0.6, 0.0, 0.0, 0.0}, 0.62),
                                             strip({0.0, 0.0, 0.0, 0.4}, 0.44), strip({0.3, 0.0, 0.0, 0.0}, 0.5)};
    EXPECT_DOUBLE_EQ(acrMarkLevel(light, 1.0), 0.5) << "the pale 0.3 is no clear mark";
    EXPECT_DOUBLE_EQ(acrMarkLevel({light.begin(), light.begin() + 4}, 1.0), 0.0) << "four marks are too few";
}

// Light pencil photographed soft (blur sigma 1.5 to 2.5) or folded, and a dark shadow band (half the
// paper's brightness) over a crease: cards that lost marks as blanks, or read a shadowed blank as a
// mark, are read as drawn or refused. The soft ones are read.
TEST(AcrFill, SoftLightPencilAndDarkShadowsAreReadOrRefusedNeverMisread) {
    struct Case {
        uint32_t seed;
        double blur;
        bool fold, darkShadow;
        int32_t read; // 1 read, -1 read or refused
    };
    for (const Case& c : std::vector<Case>{{814, 2.0, false, false, 1},  {4414, 2.0, false, false, 1},
                                           {4714, 2.0, false, false, 1}, {3614, 1.75, false, false, 1},
                                           {3614, 1.5, false, false, 1}, {4714, 2.5, false, false, 1},
                                           {4014, 0, true, false, -1},   {3614, 0, true, false, -1},
                                           {815, 0, true, true, -1},     {4915, 0, true, true, -1},
                                           {5015, 0, true, true, -1},    {5016, 0, true, true, -1}}) {
        cardgen::CardOptions card;
        card.seed = c.seed;
        card.lightPencil = !c.darkShadow;
        card.perturbation.blurSigma = c.blur;
        card.perturbation.fold = c.fold;
        card.perturbation.darkShadow = c.darkShadow;
        SCOPED_TRACE("seed " + std::to_string(c.seed) + ", blur " + std::to_string(c.blur));
        const int32_t result = readCard(card).result; // a reading is compared with the card as drawn
        if (c.read == 1) EXPECT_EQ(result, 1);
    }
}

// A shadow band across a crease can bend a strip off its cells, so that a reading disc lies partly on
// a mark: such a cell cannot be judged, and the card is refused rather than read with a mark moved or
// turned blank.
TEST(AcrFill, AShadowBandAcrossACreaseIsReadOrRefusedNeverMisread) {
    for (const uint32_t seed : {15405u, 23005u, 23305u}) {
        cardgen::CardOptions card;
        card.seed = seed;
        card.perturbation.shadow = true;
        card.perturbation.fold = true;
        SCOPED_TRACE("seed " + std::to_string(seed));
        readCard(card); // a reading is compared with the card as drawn
    }
}

// A washed-out picture's print is pale everywhere, its corner rings too: the cells are judged against
// the card's own print, so its marks read, while on a card of dark print the same pale cell is unclear.
TEST(AcrFill, AWashedOutCardIsJudgedAgainstItsOwnPrint) {
    const double pale[] = {0.02, 0.25, 0.01, 0.03};
    EXPECT_EQ(judgeAcrCells(pale, 4, false, 0.4), 2);
    EXPECT_EQ(judgeAcrCells(pale, 4, false), kAcrUnreadable);
    for (const uint32_t seed : {81u, 82u, 83u}) {
        cardgen::CardOptions washed;
        washed.seed = seed;
        washed.perturbation.washed = true;
        EXPECT_EQ(readCard(washed).result, 1) << "seed " << seed;
    }
}

// Each refusal names its stage; a picture with no card says what it sees; unclear strips are listed
// by their question number or digit place.
TEST(AcrRefusal, TheReportNamesTheStageAndTheStrips) {
    ImagePtr dark = cardtest::gray(720, 1280, 40);
    std::vector<uint16_t> number(512, 0);
    std::vector<uint8_t> answers(1024, 0);
    AcrReport report;
    EXPECT_EQ(readAcrImage(dark.get(), {number.data(), 512, answers.data(), 1024}, nullptr, &report), 0);
    EXPECT_EQ(report.refusal, AcrRefusal::frame);
    EXPECT_TRUE(report.dark);
    EXPECT_FALSE(report.cardSeen);

    cardgen::CardOptions blurred;
    blurred.seed = 90;
    blurred.perturbation.blurSigma = 6;
    const auto soft = readCard(blurred);
    EXPECT_EQ(soft.result, 0);
    EXPECT_TRUE(soft.report.blurred) << "refused at stage " << int(soft.report.refusal);
    EXPECT_TRUE(soft.report.cardSeen) << "its corner marks are found without the frame line";

    cardgen::CardOptions twoDigits;
    twoDigits.seed = 91;
    twoDigits.number = "0123456789";
    twoDigits.multiple = 110; // every answered strip, digits included, gets a second mark
    const auto two = readCard(twoDigits);
    EXPECT_EQ(two.result, 0);
    EXPECT_EQ(two.report.refusal, AcrRefusal::unclear);
    EXPECT_EQ(two.report.unclearDigits.size(), 10u);
    EXPECT_TRUE(two.report.unclearAnswers.empty()) << "two marks are a valid answer";

    cardgen::CardOptions clean;
    clean.seed = 92;
    const auto read = readCard(clean);
    EXPECT_EQ(read.result, 1);
    EXPECT_EQ(read.report.refusal, AcrRefusal::none);
    EXPECT_TRUE(read.report.cardSeen);
}

// A half-resolution photo (360 × 640, a bubble nine pixels across with a one-pixel ring) stretched to
// the scan screen's 720 × 1280 is as soft as a blurred one and its answer rows run into each other: it
// is refused past the corner marks and the report says it is blurred, so the pupil is told to hold
// the phone steady rather than to flatten the card.
TEST(AcrRefusal, AHalfResolutionPhotoIsRefusedAsBlurred) {
    for (uint32_t seed : {109u, 1009u}) {
        cardgen::CardOptions half;
        half.seed = seed;
        half.width = 360;
        half.height = 640;
        const cardgen::DrawnCard card = cardgen::CardDrawer::draw(half);
        ImagePtr small = cardtest::picture(card);
        ImagePtr stretched = cardtest::own(getStretchGrayAcrImage(small.get(), 720, 1280));
        ASSERT_TRUE(stretched);
        std::vector<uint16_t> number(512, 0);
        std::vector<uint8_t> answers(1024, 0);
        AcrReport report;
        EXPECT_EQ(readAcrImage(stretched.get(), {number.data(), 512, answers.data(), 1024}, nullptr, &report), 0);
        EXPECT_EQ(report.refusal, AcrRefusal::layout) << "seed " << seed;
        EXPECT_TRUE(report.blurred) << "seed " << seed;
    }
}
