#include "cardscan/screens/CardViews.h"

#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"

double CardViews::width() { return ui::Device::current().screenSize().width; }
double CardViews::scale() { return width() / 320; }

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
