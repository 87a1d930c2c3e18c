// A fold's crease cleared from the detection image, and the hard photos it and the small corner rings
// of a card on a desk used to stop.
#include "cardscan/CardImages.h"
#include "cardscan/reader/AcrCrease.h"
#include "cardscan/reader/AcrReader.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace acr;
using cardtest::at;
using cardtest::ImagePtr;

namespace acr_crease_test {

constexpr int kWidth = 200, kHeight = 300;
constexpr uint8_t kPaper = 230, kInk = 30;

// A gray picture with two ink blocks and a line two pixels wide of `level` from `from` to `to` along
// y (x = 100 + 0.05 (y − 150)), and its detection image cut at 190.
struct Scene {
    ImagePtr gray = cardtest::gray(kWidth, kHeight, kPaper);
    ImagePtr detection = cardtest::gray(kWidth, kHeight, 255);
    static int lineX(int y) { return int(std::lround(100 + 0.05 * (y - 150))); }
    Scene(uint8_t level, int from, int to) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool block = x >= 70 && x < 130 && ((y >= 40 && y < 100) || (y >= 180 && y < 240));
                const bool line = y >= from && y < to && (x == lineX(y) || x == lineX(y) + 1);
                const uint8_t v = block ? kInk : line ? level : kPaper;
                cardtest::set(*gray, x, y, v);
                cardtest::set(*detection, x, y, v < 190 ? 0 : 255);
            }
    }
    int darkOnLine(int from, int to) const {
        int dark = 0;
        for (int y = from; y < to; ++y) dark += at(*detection, lineX(y), y) < 128;
        return dark;
    }
};

// Reads a drawn card and compares every mask with its sidecar.
bool readsExactly(const cardgen::CardOptions& options) {
    const cardgen::DrawnCard card = cardgen::CardDrawer::draw(options);
    ImagePtr picture = cardtest::picture(card);
    std::vector<uint16_t> number(512, 0);
    std::vector<uint8_t> answers(1024, 0);
    AcrReport report;
    if (!readAcrImage(picture.get(), {number.data(), 512, answers.data(), 1024}, nullptr, &report)) {
        ADD_FAILURE() << "refused at stage " << int(report.refusal);
        return false;
    }
    return std::vector<uint16_t>(number.begin(), number.begin() + 10) == card.sidecar["digitMasks"].get<std::vector<uint16_t>>() &&
           std::vector<uint8_t>(answers.begin(), answers.begin() + 100) == card.sidecar["answerMasks"].get<std::vector<uint8_t>>();
}

} // namespace acr_crease_test

using acr_crease_test::kHeight;
using acr_crease_test::kPaper;
using acr_crease_test::kWidth;
using acr_crease_test::Scene;

// A pale line across the whole picture goes, the ink it crosses stays; print-dark lines and short pale
// ones are not creases.
TEST(AcrCrease, APaleLineAcrossThePictureIsClearedAndTheInkItCrossesStays) {
    Scene fold(150, 0, kHeight);
    EXPECT_EQ(clearAcrCreases(*fold.detection, *fold.gray), 1);
    EXPECT_EQ(fold.darkOnLine(0, 40), 0);
    EXPECT_EQ(fold.darkOnLine(100, 180), 0);
    EXPECT_EQ(fold.darkOnLine(40, 100), 60) << "the block the crease crosses keeps its ink";
    EXPECT_EQ(at(*fold.detection, 75, 50), 0);

    struct Case { const char* what; uint8_t level; int from, to; };
    for (const Case& c : {Case{"a printed line", 40, 0, kHeight}, Case{"a short pale line", 150, 120, 160}}) {
        Scene scene(c.level, c.from, c.to);
        EXPECT_EQ(clearAcrCreases(*scene.detection, *scene.gray), 0) << c.what;
        EXPECT_EQ(scene.darkOnLine(120, 160), 40) << c.what;
    }
    Scene mismatched(150, 0, kHeight);
    ImagePtr small = cardtest::gray(kWidth / 2, kHeight, kPaper);
    EXPECT_EQ(clearAcrCreases(*mismatched.detection, *small), 0);
}

// Folds whose crease tied strips together, across and along the card, and cards on a desk whose
// corner rings are small enough for the cut to close their holes, read exactly.
TEST(AcrCrease, FoldedCardsAndCardsOnADeskReadExactly) {
    struct Case { uint32_t seed; bool fold, desk; };
    for (const Case& c : {Case{1003, true, false}, Case{103, true, false}, Case{2203, true, false},
                          Case{1011, false, true}, Case{1211, false, true}}) {
        cardgen::CardOptions options;
        options.seed = c.seed;
        options.perturbation.fold = c.fold;
        options.perturbation.desk = c.desk;
        EXPECT_TRUE(acr_crease_test::readsExactly(options)) << "seed " << c.seed;
    }
}
