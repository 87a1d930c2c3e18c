#pragma once
// The two images the reader works on, made from one camera picture: the mean-filtered gray picture
// and the binary detection image.
#include "cardscan/reader/AcrImage.h"

namespace acr {

struct AcrImages {
    AcrImage* gray = nullptr;      // the mean-filtered gray picture the cells are judged on
    AcrImage* detection = nullptr; // tiled Otsu of the brightness-equalised picture
};

const AcrImages* isAcrImages(const AcrImages* images);
void deleteAcrImages(AcrImages* images);
AcrImages* createAcrImages(const AcrImage* image);

} // namespace acr
