/*
 * Puts a panel of buttons into the shared overlay window and takes it out again. show() makes a
 * button for each title, adds the panel to the overlay, then has the subclass lay out the box
 * before animateIn() runs. A press reaches pressButton(), which reports the click and hands over
 * to dismissWithButtonIndex(); code can also call that directly. visible_ guards these entry
 * points, so a second show or a late press returns early.
 */
#include "platform/ui/ButtonPanel.h"

#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/OverlayWindow.h"
#include "platform/ui/ViewAnimator.h"

#include <cmath>

namespace ui {

namespace {
// Shared by the fade, the host's extra painting and the delay before didDismiss(), so the three
// end together.
constexpr double kLeaveSeconds = 0.2;
}

// The labels are declared before title_ and message_ and so are initialised first, while the
// parameters still hold their text. Moving title_ or message_ ahead of them in the class would
// leave the labels with moved-from strings.
ButtonPanel::ButtonPanel(std::string title, std::string message, std::vector<std::string> buttonTitles)
    : titleLabel_(make<Label>(Rect{}, title)), messageLabel_(make<Label>(Rect{}, message)), box_(make<View>()),
      title_(std::move(title)), message_(std::move(message)), buttonTitles_(std::move(buttonTitles))
{
    setBackgroundColor(Color::white(0, 0.4));
    box_->setBackgroundColor(Color::white(0.97));
    box_->layer().cornerRadius = 8;
    box_->setClipsToBounds(true);
    titleLabel_->setFont(KitTypeSizes::alertTitle());
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    messageLabel_->setFont(KitTypeSizes::alertMessage());
    messageLabel_->setTextAlignment(TextAlignment::Center);
    messageLabel_->setNumberOfLines(0);
}

ButtonPanel::~ButtonPanel() = default;

std::string ButtonPanel::buttonTitle(int index) const
{
    return index >= 0 && index < numberOfButtons() ? buttonTitles_[static_cast<std::size_t>(index)] : std::string();
}

Button* ButtonPanel::button(int index) const
{
    // buttons_ is filled by show(), so before that a valid title index still gives nullptr.
    return index >= 0 && index < static_cast<int>(buttons_.size()) ? buttons_[static_cast<std::size_t>(index)].get()
                                                                    : nullptr;
}

void ButtonPanel::show()
{
    if (visible_) return;
    visible_ = true;
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto button = make<Button>(Rect{}, Button::Type::System);
        button->setTitle(buttonTitle(i));
        button->setTag(i);
        // A raw `this`, since the panel owns the button: a shared pointer here would make a cycle.
        button->addTarget([this](Control& c) { pressButton(c.tag()); }, TouchUpInside);
        buttons_.push_back(button);
    }
    OverlayWindow::shared().addOverlay(shared_from_this());
    layoutBox();
    willPresent();
    animateIn();
}

void ButtonPanel::animateIn()
{
    setAlpha(0);
    ViewAnimator::shared().animate(0.25, [this] { setAlpha(1); });
}

void ButtonPanel::animateOut()
{
    ViewAnimator::shared().animate(kLeaveSeconds, [this] { setAlpha(0); });
}

void ButtonPanel::addHairline(Rect frame)
{
    auto line = make<View>(frame);
    line->setName("hairline");
    line->setBackgroundColor(Color::rgb(200, 199, 204));
    line->setUserInteractionEnabled(false);
    box_->addSubview(line);
}

double ButtonPanel::onPixel(double points)
{
    const double scale = Device::current().scale();
    // At scale 2, 10.3 points is 20.6 pixels, rounds to 21 and comes back as 10.5 points.
    return std::round(points * scale) / scale;
}

void ButtonPanel::pressButton(int index)
{
    if (!visible_ || index < 0 || index >= numberOfButtons()) return;
    // clicked() may run code that drops the last outside owner, and the panel is still needed
    // after it. If clicked() has already dismissed the panel, the next call returns at its
    // visible_ check.
    auto keep = shared_from_this();
    clicked(index);
    dismissWithButtonIndex(index);
}

void ButtonPanel::dismissWithButtonIndex(int index, bool animated)
{
    if (!visible_) return;
    // Cleared before willDismiss(), so a dismissal made from inside that callback does nothing.
    visible_ = false;
    auto keep = std::static_pointer_cast<ButtonPanel>(shared_from_this());
    willDismiss(index);
    // Taken before the removal, while the panel still has its place in the overlay's hierarchy to
    // convert from.
    const Rect onScreen = convertRectTo(bounds(), nullptr); // the overlay window covers the screen
    OverlayWindow::shared().removeOverlay(this);
    if (animated) {
        setFrame(onScreen);
        Application::shared().keepPaintingWhileLeaving(keep, kLeaveSeconds);
        animateOut();
    }
    // The closure owns the panel until didDismiss() has run, which also covers the raw `this` in
    // animateOut().
    mainclock::after(animated ? kLeaveSeconds : 0, [keep, index] { keep->didDismiss(index); });
}

} // namespace ui
