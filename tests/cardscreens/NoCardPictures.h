#pragma once
// Sharp camera pictures that hold no answer card, drawn at test time: a lined sheet lying on a wooden
// desk, and a plot (grid, axes, a curve with the area under it shaded) on white paper.
#include "cardgen/CardPng.h"

namespace cardscantest {

cardgen::CardPng linedSheetOnDesk(int width = 720, int height = 1280);
cardgen::CardPng plotOnWhitePaper(int width = 720, int height = 1280);

} // namespace cardscantest
