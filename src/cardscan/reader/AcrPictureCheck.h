#pragma once
// A quick look at a gray picture in which no card was found: is it too dark, washed out or blurred?
#include "cardscan/reader/AcrImage.h"
#include "cardscan/reader/AcrReport.h"

namespace acr {

// The measures, from a sparse grid of the picture.
struct AcrPictureLook {
    double paper = 0;     // brightness of the brightest 5 % (the paper)
    double ink = 0;       // brightness of the darkest 5 % (the print)
    double sharpness = 0; // steepest changes over a short step as a share of those over a long one
};

AcrPictureLook lookAtAcrPicture(const AcrImage& gray);
// Sets report's dark, washedOut and blurred from the look.
void judgeAcrPicture(const AcrPictureLook& look, AcrReport& report);

} // namespace acr
