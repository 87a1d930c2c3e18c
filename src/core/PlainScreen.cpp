#include "core/PlainScreen.h"

#include "core/BackButton.h"
#include "platform/ui/ViewController.h"

void PlainScreen::setUp(ui::ViewController& screen, std::string title)
{
    screen.setTitle(std::move(title));
    // A screen that is no more than its title is a white page under it; one with its own view keeps it.
    screen.setPlainViewColor(ui::Color::whiteColor());
    BackButton::install(screen);
}
