#pragma once

#include "platform/ui/Font.h"

namespace ui {

// The type sizes and the few box sizes of the kit's own chrome (navigation bar, alerts, action sheets, HUDs,
// hints, segment titles) for the current device: a tablet shows the same controls in a larger type, so that
// they read as made for its size. Screens use `pick` for their own phone / tablet values.
class KitTypeSizes {
public:
    // `phone` on a phone, `tablet` on a tablet.
    static double pick(double phone, double tablet);

    static Font navigationTitle();
    static Font barButton();

    static Font alertTitle();
    static Font alertMessage();
    static Font alertButton(bool bold);
    static Font alertField();
    static double alertWidth();
    static double alertButtonHeight();

    static Font sheetTitle();
    static Font sheetButton(bool bold);
    static double sheetRowHeight();

    static Font hudLabel();
    static Font hudDetails();
    static double hudMaxTextWidth();

    static Font hint();
    static Font segmentTitle();
};

} // namespace ui
