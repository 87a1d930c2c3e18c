#include "dubbing/YCFilmVoiceViewController.h"

#include "core/PlainScreen.h"

YCFilmVoiceViewController::YCFilmVoiceViewController(std::string layoutName)
    : ui::ViewController(std::move(layoutName))
{
    PlainScreen::setUp(*this, "配音");
}
