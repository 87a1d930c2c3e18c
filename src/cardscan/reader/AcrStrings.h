#pragma once
// The reader's last stage: every bubble strip on the card (10 cells: a digit of the pupil number;
// 4 cells: an answer), read and put in order.
#include "cardscan/reader/AcrImages.h"
#include "cardscan/reader/AcrLayout.h"

namespace acr {

struct AcrString {
    int32_t localStartX = 0, localStartY = 0;
    int32_t localEndX = 0, localEndY = 0;
    int32_t startX = 0, startY = 0;
    int32_t windowLeft = 0, windowBottom = 0, windowRight = 0, windowTop = 0;
    int32_t cellCount = 0;
    int32_t marks = 0;
};

struct AcrStrings {
    int32_t count = 0;
    std::vector<AcrString> strings;
};

// Most strips a list, and the answer chains of the ordering, hold; a card with more fails.
constexpr int32_t kAcrStringTable = 1024;

int32_t getAcrStringSePoints(const AcrImage* image, AcrPoint* first, AcrPoint* second);
AcrImage* getRebinryAcrImage(const AcrImages* images, const AcrImage* stripImage, const AcrString* strip);
// Sets strip->marks; the window's pixels under the reading discs are repainted (ink 96, paper 120).
int32_t readAcrString(const AcrImage* stripImage, AcrImage* window, AcrString* strip);
int32_t getAcrString(AcrImages* images, int32_t x, int32_t y, const AcrCorners* corners,
                     const AcrLocations* locations, AcrString* strip);
int32_t sortAcrStrings(AcrStrings* numberStrips, AcrStrings* answerStrips, const AcrCorners* corners,
                       const AcrLocations* locations);
int32_t getAcrStrings(AcrImages* images, const AcrCorners* corners, const AcrLocations* locations,
                      AcrStrings* numberStrips, AcrStrings* answerStrips);

} // namespace acr
