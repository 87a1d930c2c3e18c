#pragma once

#include "exams/views/RingImageProgressView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

// The views both device checks build alike: the round buttons with their yellow progress ring, the spaced
// instruction, the small labels and the button that leads on to the test.
class DeviceCheckParts {
public:
    static constexpr const char* kRingColour = "#f7e736";

    // A ring of `radius` and thickness 4 around `image`, clear track, yellow progress, the image kept when full;
    // already shown. Its view is square, the ring's diameter and a margin wide.
    static std::shared_ptr<RingImageProgressView> ring(unsigned radius, const std::string& image);
    static void setRingImage(RingImageProgressView& ring, const std::string& image);
    // A transparent button over the ring that takes the taps.
    static std::shared_ptr<ui::Button> ringButton(const std::string& name);

    // The instruction as spaced text: line spacing 7 on phones, the system font of size 17 and spacing 10 on
    // tablets; wrapped within `width`.
    static void describe(ui::Label& label, const std::string& text);
    // Where a text of the checks stands, `y` down and `height` high across a screen `screenWidth` wide: the
    // screen less 10 points either side on a phone, a centred column of a readable width on a tablet.
    static ui::Rect textFrame(double screenWidth, double y, double height);
    // A label with its text; on phones in the system font of `phoneSize` (tablets keep the larger default).
    static std::shared_ptr<ui::Label> label(const std::string& name, const std::string& text, double phoneSize);
    // "开始考试", named "confirmBtn": 200 by 40 points on a phone, 400 by 60 in the type of the kit's 60-point
    // buttons on a tablet; `confirmFrame` stands it centred above the foot of a screen of `screen` size.
    static std::shared_ptr<ui::Button> confirmButton();
    static ui::Rect confirmFrame(ui::Size screen);
    // Enables or disables it, blue when enabled and grey when not.
    static void setConfirmEnabled(ui::Button& button, bool enabled);
};
