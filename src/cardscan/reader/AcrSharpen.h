#pragma once
// Sharpening for a blurred picture before the reader looks for its marks: the picture plus `amount`
// times its difference from a smoothed copy (two passes of a (2r + 1)-wide box mean along each axis).
#include "cardscan/reader/AcrImage.h"

namespace acr {

// 8-bit only; a new image, or nothing when the input is invalid or memory runs out.
AcrImage* getSharpenedAcrImage(const AcrImage* image, int32_t r, double amount);

} // namespace acr
