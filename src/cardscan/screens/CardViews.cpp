#include "cardscan/screens/CardViews.h"

#include "core/ScreenHelpers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace {
constexpr double kTabletContentWidth = 600;
}

// A phone's points grow with its width; a tablet shows the result in the tablet type of the other screens
// (half again the phone's sizes) in a centred column rather than stretched over its width.
double CardViews::width()
{
    const ui::Device& device = ui::Device::current();
    return device.isTablet() ? std::min(kTabletContentWidth, device.screenSize().width) : device.screenSize().width;
}
double CardViews::left() { return (ui::Device::current().screenSize().width - width()) / 2; }
double CardViews::scale() { return ScreenHelpers::isTablet() ? 1.5 : width() / 320; }

std::shared_ptr<ui::Label> CardViews::label(ui::Rect frame, std::string name, std::string text, double fontSize,
                                            ui::Color colour)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setName(std::move(name));
    label->setText(std::move(text));
    label->setFont(ui::Font::system(fontSize * scale()));
    label->setTextColor(colour);
    label->setTextAlignment(ui::TextAlignment::Center);
    return label;
}

std::shared_ptr<ui::Button> CardViews::button(ui::Rect frame, std::string name, std::string title, std::string picture)
{
    auto button = std::make_shared<ui::Button>(frame);
    button->setName(std::move(name));
    button->setTitle(std::move(title));
    button->setTitleColor(ui::Color::whiteColor());
    button->titleLabel().setFont(ui::Font::system(16 * scale()));
    button->setBackgroundImage(ui::Image::named(std::move(picture)));
    return button;
}
