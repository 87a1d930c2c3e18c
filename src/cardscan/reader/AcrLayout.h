#pragma once
// The reader's layout stage on the detection image: dark segments along straight paths (getLines),
// the flood erase (clearNearPoints), the corner roles (getCorners) and the layout marks (getLocations).
#include "cardscan/reader/AcrFrame.h"

namespace acr {

struct AcrLines {
    int32_t count = 0;
    std::vector<AcrLine> lines; // size() is the capacity
};

// Corner 3 has the continuous line towards corner 1 and the five blocks towards corner 2; corner 0
// is diagonal to corner 3.
struct AcrCorners {
    AcrCorner corner[4];
};

struct AcrLocations {
    int32_t sideMarkCount = 0;
    int32_t lineLength = 0;
    AcrPoint lineStart;
    int32_t blockLength = 0;
    AcrPoint blockStarts[5];
};

AcrLines* createAcrLines(int32_t capacity);
void deleteAcrLines(AcrLines* lines);
void deleteAcrCorners(AcrCorners* corners);

AcrLines* getLines(AcrImage* image, AcrPoint from, AcrPoint to, int32_t erase);
int32_t clearNearPoints(AcrImage* image, int32_t x, int32_t y, AcrPoints* points);
// `marks`, when given, receives how many corner marks were found, whether or not their roles could be told.
AcrCorners* getCorners(AcrImage* image, int32_t* marks = nullptr);
int32_t getLocations(AcrImage* image, const AcrCorners* corners, AcrLocations* locations);

} // namespace acr
