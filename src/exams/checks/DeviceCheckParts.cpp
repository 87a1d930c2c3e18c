/*
 * Builds and styles the views of the device checks, picking tablet or phone measures through
 * MPUtils::deviceIsIpad. It keeps no state: the builders hand back new views and the styling
 * functions change the view passed in. Apart from the ring, views come without a frame, so the
 * caller places them, with textFrame and confirmFrame giving the rectangles for texts and the
 * confirm button.
 */
#include "exams/checks/DeviceCheckParts.h"

#include "exams/views/MPUtils.h"
#include "exams/views/YCHeight.h"
#include "platform/ui/KitTypeSizes.h"

#include <algorithm>

namespace {
constexpr unsigned kThickness = 4;
constexpr double kTabletFont = 22; // the kit's tablet type of hints and bar buttons
// The tablet's text column, as wide as the tablet forms of the neighbouring screens.
constexpr double kTabletTextWidth = 580;
} // namespace

std::shared_ptr<RingImageProgressView> DeviceCheckParts::ring(unsigned radius, const std::string& image)
{
    // Leaves room for the border on both sides of the circle: radius 40 gives 80 + 8 = 88 points.
    const double side = 2.0 * radius + 2.0 * kThickness;
    auto ring = std::make_shared<RingImageProgressView>(ui::Rect{0, 0, side, side});
    ring->setRadius(radius);
    ring->setProgressBorderThickness(kThickness);
    ring->trackColor = ui::Color::clear();
    ring->progressColor = ui::Color::hex(kRingColour);
    ring->setImageToUpload(ui::Image::named(image));
    ring->needChangeIamge = false;
    ring->show();
    return ring;
}

// Swaps the picture only; radius, colours and thickness stay as ring set them.
void DeviceCheckParts::setRingImage(RingImageProgressView& ring, const std::string& image)
{
    ring.setImageToUpload(ui::Image::named(image));
}

// Gets a name but no title, picture or colour, so the ring beneath stays visible.
std::shared_ptr<ui::Button> DeviceCheckParts::ringButton(const std::string& name)
{
    auto button = std::make_shared<ui::Button>();
    button->setName(name);
    return button;
}

void DeviceCheckParts::describe(ui::Label& label, const std::string& text)
{
    const bool tablet = MPUtils::deviceIsIpad();
    if (tablet) label.setFont(ui::Font::system(17));
    // Zero means no limit on lines, so a long instruction wraps instead of being cut.
    label.setNumberOfLines(0);
    label.setTextColor(ui::Color::hex("#333333"));
    label.setAttributedText(YCHeight::YCSpaceingWithSpace(text, tablet ? 10 : 7));
}

ui::Rect DeviceCheckParts::textFrame(double screenWidth, double y, double height)
{
    // A phone 375 points wide gives 355 at x 10; a tablet 1024 wide gives 580 at x 222. A tablet
    // screen under 600 points falls back to the phone's margins.
    const double width = MPUtils::deviceIsIpad() ? std::min(kTabletTextWidth, screenWidth - 20) : screenWidth - 20;
    return {(screenWidth - width) / 2, y, width, height};
}

std::shared_ptr<ui::Label> DeviceCheckParts::label(const std::string& name, const std::string& text, double phoneSize)
{
    auto label = std::make_shared<ui::Label>();
    label->setName(name);
    label->setText(text);
    label->setTextColor(ui::Color::hex("#333333"));
    label->setTextAlignment(ui::TextAlignment::Center);
    // phoneSize has no effect on a tablet, where the size is fixed at kTabletFont.
    label->setFont(ui::Font::system(MPUtils::deviceIsIpad() ? kTabletFont : phoneSize));
    return label;
}

std::shared_ptr<ui::Button> DeviceCheckParts::confirmButton()
{
    auto button = std::make_shared<ui::Button>();
    button->setName("confirmBtn");
    button->setTitle("开始考试");
    button->setTitleColor(ui::Color::whiteColor());
    button->setBackgroundColor(ui::Color::hex("#006cc9"));
    const bool tablet = MPUtils::deviceIsIpad();
    // Half the height that confirmFrame gives (60 or 40), which makes the ends round; change the
    // two together.
    button->layer().cornerRadius = tablet ? 30 : 20;
    if (tablet) button->titleLabel().setFont(ui::KitTypeSizes::alertButton(true));
    return button;
}

ui::Rect DeviceCheckParts::confirmFrame(ui::Size screen)
{
    const ui::Size size = MPUtils::deviceIsIpad() ? ui::Size{400, 60} : ui::Size{200, 40};
    // The offset runs from the foot of the screen to the button's top edge, so it includes the
    // button's own height.
    return {(screen.width - size.width) / 2, screen.height - YCHeight::sized(180, 100), size.width, size.height};
}

void DeviceCheckParts::setConfirmEnabled(ui::Button& button, bool enabled)
{
    button.setEnabled(enabled);
    // The enabled blue repeats the one in confirmButton; a change to one needs the other, or the
    // button changes shade once it is enabled again.
    button.setBackgroundColor(ui::Color::hex(enabled ? "#006cc9" : "#b0bec5"));
}
