#pragma once
// The two binary images the reader works on, made from one camera picture.
#include "cardscan/reader/AcrImage.h"

namespace acr {

struct AcrImages {
    AcrImage* bubble = nullptr;    // ink against the local paper brightness
    AcrImage* detection = nullptr; // tiled Otsu of the brightness-equalised picture
};

const AcrImages* isAcrImages(const AcrImages* images);
void deleteAcrImages(AcrImages* images);
AcrImages* createAcrImages(const AcrImage* image);

} // namespace acr
