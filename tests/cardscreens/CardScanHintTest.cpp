// What the scan screen tells the pupil for each refusal of the card reader.
#include "cardscan/reader/AcrReport.h"
#include "cardscan/screens/CardScanHint.h"

#include <gtest/gtest.h>

namespace {

struct HintCase {
    const char* name;
    acr::AcrReport report;
    std::string expected;
};

acr::AcrReport report(acr::AcrRefusal refusal, bool cardSeen, bool dark, bool washedOut, bool blurred)
{
    acr::AcrReport r;
    r.refusal = refusal;
    r.cardSeen = cardSeen;
    r.dark = dark;
    r.washedOut = washedOut;
    r.blurred = blurred;
    return r;
}

} // namespace

// Glare and blur are named only for a card in view (a corner mark found); a picture
// without one asks for the card, whatever its light and edges look like. Too little light is named
// either way: a card cannot be seen in the dark.
TEST(CardScanHint, GlareAndBlurAreNamedOnlyForACardInView)
{
    using acr::AcrRefusal;
    acr::AcrReport unclear = report(AcrRefusal::unclear, true, false, false, false);
    unclear.unclearAnswers = {3, 7, 12, 40};
    acr::AcrReport digits = report(AcrRefusal::unclear, true, false, false, false);
    digits.unclearDigits = {2};
    const std::vector<HintCase> cases{
        {"nothing seen", report(AcrRefusal::frame, false, false, false, false), CardScanHint::kPlaceCard},
        {"no card, blurred", report(AcrRefusal::frame, false, false, false, true), CardScanHint::kPlaceCard},
        {"no card, washed out", report(AcrRefusal::frame, false, false, true, false), CardScanHint::kPlaceCard},
        {"no card, dark", report(AcrRefusal::frame, false, true, false, false), CardScanHint::kDark},
        {"a corner mark, blurred", report(AcrRefusal::frame, true, false, false, true), CardScanHint::kBlurred},
        {"a card, washed out", report(AcrRefusal::corners, true, false, true, false), CardScanHint::kBright},
        {"a card, dark", report(AcrRefusal::corners, true, true, false, true), CardScanHint::kDark},
        {"a card, no corner roles", report(AcrRefusal::corners, true, false, false, false), CardScanHint::kPlaceCard},
        {"a frame line, no corner mark, washed out", report(AcrRefusal::corners, false, false, true, false),
         CardScanHint::kPlaceCard},
        {"a card not flat", report(AcrRefusal::layout, true, false, false, false), CardScanHint::kFlatten},
        {"a card not flat, blurred", report(AcrRefusal::layout, true, false, false, true), CardScanHint::kBlurred},
        {"unclear answers", unclear, "第 3、7、12 题填涂不清"},
        {"an unclear digit", digits, "准考证号第 2 位填涂不清"},
    };
    for (const HintCase& c : cases) EXPECT_EQ(CardScanHint::textOf(c.report), c.expected) << c.name;
}
