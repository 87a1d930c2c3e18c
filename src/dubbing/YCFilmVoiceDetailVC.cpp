#include "dubbing/YCFilmVoiceDetailVC.h"

#include "core/PlainScreen.h"
#include "platform/ui/NavigationController.h"

YCFilmVoiceDetailVC::YCFilmVoiceDetailVC() : ui::ViewController("YCFilmVoiceDetailVC")
{
    PlainScreen::setUp(*this, "配音作品");
}

void YCFilmVoiceDetailVC::viewWillAppear(bool)
{
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false);
}
