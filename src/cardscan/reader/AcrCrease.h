#pragma once
// A fold's crease on the binary detection image: a thin straight line, dark there but pale on the
// gray picture (far paler than print), that runs across most of the picture and ties the bubble
// strips it crosses into one flood. Found by voting the thin pale runs along near-vertical and
// near-horizontal lines, and cleared where it is thin, so that the strips come apart again while the
// ink it crosses (rings, marks, layout bars) stays.
#include "cardscan/reader/AcrImage.h"
#include "cardscan/reader/AcrPictureCheck.h"

namespace acr {

struct AcrCreaseRule {
    static constexpr double steepest = 0.18; // the most a crease leans off the picture's axes (slope)
    static constexpr double share = 0.2;     // thin dark runs on at least this share of its length
    static constexpr int32_t most = 2;       // creases cleared per direction
    static constexpr int32_t thinnest = 4;   // a thin run's most pixels at 1280 pixels' longer side
    // A run is pale when its darkness against the paper beside it is below `palest` and below
    // `inkShare` of the print's darkness on the picture (so pale print on a washed-out picture stays).
    // A fold's valley reaches 0.6 against the bright ridge beside it, print 0.85.
    static constexpr double palest = 0.65;
    static constexpr double inkShare = 0.72;
    // Paper in shade (a shadow band and a fold's shade together) is at least this share of the
    // picture's paper.
    static constexpr double shade = 0.5;
};

// Clears the creases of a binary detection image in place, judged on the gray picture it was made
// from (the same size); returns how many it cleared.
int32_t clearAcrCreases(AcrImage& detection, const AcrImage& gray);
// The same with the gray picture's look already taken (lookAtAcrPicture).
int32_t clearAcrCreases(AcrImage& detection, const AcrImage& gray, const AcrPictureLook& look);

} // namespace acr
