#pragma once
// Test pictures for the card reader: plain gray images, binary drawings made with the card drawer's
// canvas, and drawn cards as reader images.
#include "cardgen/CardCanvas.h"
#include "cardgen/CardDrawer.h"
#include "cardscan/reader/AcrLayout.h"

#include <memory>

namespace cardtest {

using ImagePtr = std::unique_ptr<acr::AcrImage, void (*)(acr::AcrImage*)>;
using LinesPtr = std::unique_ptr<acr::AcrLines, void (*)(acr::AcrLines*)>;
using CornersPtr = std::unique_ptr<acr::AcrCorners, void (*)(acr::AcrCorners*)>;

ImagePtr own(acr::AcrImage* image);
ImagePtr gray(int width, int height, uint8_t value);
uint8_t at(const acr::AcrImage& image, int x, int y);
void set(acr::AcrImage& image, int x, int y, uint8_t value);
// A binary image (0 ink, 255 paper) of a canvas painted with paper 255 and ink 0.
ImagePtr binary(const cardgen::CardCanvas& canvas);
// The canvas's gray picture as a reader image.
ImagePtr picture(const cardgen::CardCanvas& canvas);
// A drawn card as the camera would hand it to the reader (8-bit gray or 32-bit BGRA).
ImagePtr picture(const cardgen::DrawnCard& card);
// The detection image the reader makes of a drawn card.
ImagePtr detection(const cardgen::DrawnCard& card);

// A ring of the corner marks' shape: outer diameter three times the hole, centred on the pixel corner (cx, cy).
void ring(cardgen::CardCanvas& canvas, int cx, int cy, int band);

} // namespace cardtest
