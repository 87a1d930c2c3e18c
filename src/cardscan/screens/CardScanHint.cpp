#include "cardscan/screens/CardScanHint.h"

#include "cardscan/reader/AcrReport.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t kMostNamed = 3;

// "3、7、12" of the first numbers of a list.
std::string named(const std::vector<std::int32_t>& numbers)
{
    std::string text;
    for (std::size_t i = 0; i < std::min(numbers.size(), kMostNamed); ++i)
        text += (i ? "、" : "") + std::to_string(numbers[i]);
    return text;
}

} // namespace

std::string CardScanHint::textOf(const acr::AcrReport& report)
{
    using acr::AcrRefusal;
    if (report.refusal == AcrRefusal::unclear) {
        if (!report.unclearAnswers.empty()) return "第 " + named(report.unclearAnswers) + " 题填涂不清";
        if (!report.unclearDigits.empty()) return "准考证号第 " + named(report.unclearDigits) + " 位填涂不清";
    }
    if (report.dark) return kDark;
    // Glare and blur are named only where a card was seen: a sharp, bright picture without one (a
    // lined sheet, a plot on white paper) is told to bring the card.
    if (!report.cardSeen) return kPlaceCard;
    if (report.washedOut) return kBright;
    if (report.blurred) return kBlurred;
    return report.refusal == AcrRefusal::layout ? kFlatten : kPlaceCard;
}
