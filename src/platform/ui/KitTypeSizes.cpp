/*
 * Supplies fonts and box sizes for the kit's own controls, each as a phone and tablet pair. Every
 * call asks pick, which reads the current device afresh, so nothing is cached here and a font
 * obtained earlier does not follow a change of device.
 */
#include "platform/ui/KitTypeSizes.h"

#include "platform/ui/Device.h"

namespace ui {

double KitTypeSizes::pick(double phone, double tablet) { return Device::current().isTablet() ? tablet : phone; }

Font KitTypeSizes::navigationTitle() { return Font::boldSystem(pick(17, 24)); }
Font KitTypeSizes::barButton() { return Font::system(pick(16, 22)); }

Font KitTypeSizes::alertTitle() { return Font::boldSystem(pick(17, 24)); }
Font KitTypeSizes::alertMessage() { return Font::system(pick(14, 20)); }
// Bold changes the weight only: both kinds are 17 on a phone and 22 on a tablet, so buttons side
// by side match in size.
Font KitTypeSizes::alertButton(bool bold) { return bold ? Font::boldSystem(pick(17, 22)) : Font::system(pick(17, 22)); }
Font KitTypeSizes::alertField() { return Font::system(pick(14, 20)); }
double KitTypeSizes::alertWidth() { return pick(270, 400); }
double KitTypeSizes::alertButtonHeight() { return pick(44, 60); }

Font KitTypeSizes::sheetTitle() { return Font::system(pick(13, 18)); }
Font KitTypeSizes::sheetButton(bool bold) { return bold ? Font::boldSystem(pick(20, 26)) : Font::system(pick(20, 26)); }
// Equal to alertButtonHeight on both devices, though the two are set separately.
double KitTypeSizes::sheetRowHeight() { return pick(44, 60); }

Font KitTypeSizes::hudLabel() { return Font::boldSystem(pick(16, 22)); }
Font KitTypeSizes::hudDetails() { return Font::boldSystem(pick(12, 17)); }
double KitTypeSizes::hudMaxTextWidth() { return pick(240, 360); }

Font KitTypeSizes::hint() { return Font::system(pick(15, 22)); }
Font KitTypeSizes::segmentTitle() { return Font::system(pick(13, 20)); }

} // namespace ui
