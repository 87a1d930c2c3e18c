#pragma once
// First stage of the card reader, on the binary detection image: the frame line (getHorizon) and
// the ring-shaped corner marks (getCornerArray, isCorner, likeCorner). A pixel is dark below 128
// and bright above 128; 128 starts and ends nothing.
#include "cardscan/reader/AcrImage.h"

namespace acr {

// Relative tolerance of every geometric test of the reader.
extern const double GAUGING_ERROR_RATE;

struct AcrPoint {
    int32_t x = 0;
    int32_t y = 0;
};

struct AcrPoints {
    int32_t count = 0;
    std::vector<AcrPoint> points; // size() is the capacity
};

struct AcrLine {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double dirY = 0.0, dirX = 0.0;
    int32_t length = 0;
};

struct AcrCorner {
    int32_t x = 0, y = 0;
    int32_t left = 0, bottom = 0, right = 0, top = 0;
};

struct AcrCornerList {
    int32_t count = 0;
    std::vector<AcrCorner> corners; // room for as many entries as the image is wide
};

AcrPoints* createAcrPoints(int32_t capacity);
void deleteAcrPoints(AcrPoints* points);
void deleteAcrLine(AcrLine* line);
void deleteAcrCornerList(AcrCornerList* list);

int32_t getLinePoints(const AcrImage* image, int32_t horizontal, int32_t position, AcrPoints* points);
int32_t isHorizon(const AcrImage* image, AcrPoint a, AcrPoint b, AcrPoint c, AcrLine* line);
AcrLine* getHorizon(const AcrImage* image);
AcrCornerList* getCornerArray(AcrImage* image);
int32_t isCorner(AcrImage* image, int32_t x, int32_t y, AcrCorner* corner);
int32_t likeCorner(const AcrCorner* a, const AcrCorner* b);

} // namespace acr
