#pragma once

#include <string>

namespace acr {
struct AcrReport;
}

// What the scan screen tells the pupil when a picture was not read: what to change so the next one is.
class CardScanHint {
public:
    static constexpr const char* kPlaceCard = "请将答题卡放入框内并保持平稳";
    static constexpr const char* kFlatten = "请保持答题卡平整";
    static constexpr const char* kDark = "光线不足";
    static constexpr const char* kBright = "光线过强，请避开反光";
    static constexpr const char* kBlurred = "画面模糊，请保持手机稳定";

    // The hint for a refused reading: the unclear questions ("第 N 题填涂不清", at most three named), the
    // unclear digits of the pupil number, too little light, no card in view (not one corner mark found),
    // then for a card in view glare, blur or a card that is not flat.
    static std::string textOf(const acr::AcrReport& report);
};
