#pragma once
// The reader's last stage: every bubble strip on the card (10 cells: a digit of the pupil number;
// 4 cells: an answer), read and put in order.
#include "cardscan/reader/AcrCells.h"
#include "cardscan/reader/AcrImages.h"
#include "cardscan/reader/AcrLayout.h"

namespace acr {

struct AcrString {
    int32_t localStartX = 0, localStartY = 0;
    int32_t localEndX = 0, localEndY = 0;
    int32_t startX = 0, startY = 0;
    int32_t windowLeft = 0, windowBottom = 0, windowRight = 0, windowTop = 0;
    int32_t cellCount = 0;
    int32_t marks = 0; // bit i: cell i is marked; kAcrUnreadable when the cells cannot be told apart
};

struct AcrStrings {
    int32_t count = 0;
    std::vector<AcrString> strings;
};

// Most strips a list, and the answer chains of the ordering, hold; a card with more fails.
constexpr int32_t kAcrStringTable = 1024;

int32_t getAcrStringSePoints(const AcrImage* image, AcrPoint* first, AcrPoint* second);
// Reads the strip's cells on the gray picture, whose pixel (origin.x, origin.y) is the strip image's
// (0, 0), and sets strip->marks (kAcrUnreadable when they cannot be told apart); 0 when the strip is
// too short for a reading disc or its cells leave the picture.
// `inkScale` is the card's print darkness against the usual (acrInkScale). `readings`, when given,
// receives the cells as measured (none for a strip that cannot be read).
int32_t readAcrString(const AcrImage* stripImage, const AcrImage* gray, AcrPoint origin, AcrString* strip,
                      double inkScale = 1.0, AcrCellReadings* readings = nullptr);
int32_t getAcrString(AcrImages* images, int32_t x, int32_t y, const AcrCorners* corners,
                     const AcrLocations* locations, AcrString* strip, double inkScale = 1.0,
                     AcrCellReadings* readings = nullptr);
int32_t sortAcrStrings(AcrStrings* numberStrips, AcrStrings* answerStrips, const AcrCorners* corners,
                       const AcrLocations* locations);
// Finds, reads and orders every strip; a strip whose cells cannot be told keeps marks kAcrUnreadable.
// The strips are judged once more when all are read, against the card's own marks (acrMarkLevel).
int32_t getAcrStrings(AcrImages* images, const AcrCorners* corners, const AcrLocations* locations,
                      AcrStrings* numberStrips, AcrStrings* answerStrips);

} // namespace acr
