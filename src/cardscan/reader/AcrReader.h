#pragma once
// The card reader's entry: a camera picture in, the pupil number and the answers out as bit masks.
#include "cardscan/reader/AcrReport.h"
#include "cardscan/reader/AcrStrings.h"

namespace acr {

struct AcrInformation {
    int32_t cardType = 0;    // 0 standard card, -1 another layout
    int32_t cardVersion = 0;
    int32_t answerCount = 0;
    int32_t answerBytes = 0;
    int32_t digitCount = 0;
    int32_t numberBytes = 0;
};

// Room the caller's buffers have: number masks and answer masks. The scan screen passes 512 and 1024.
struct AcrBuffers {
    uint16_t* number = nullptr;
    int32_t numberCapacity = 0;
    uint8_t* answers = nullptr;
    int32_t answerCapacity = 0;
};

// Copies the masks out; fails (0) when a buffer is too small for the strips found or a strip cannot be
// told (those are listed in `report` when one is given).
int32_t readAcrStrings(AcrImages* images, const AcrCorners* corners, const AcrLocations* locations,
                       AcrStrings* numberStrips, AcrStrings* answerStrips, const AcrBuffers& buffers,
                       AcrReport* report = nullptr);
// 1 when the picture shows a readable card; `information` may be null. When `report` is given it
// says why a picture was refused.
int32_t readAcrImage(const AcrImage* image, const AcrBuffers& buffers, AcrInformation* information,
                     AcrReport* report = nullptr);

} // namespace acr
