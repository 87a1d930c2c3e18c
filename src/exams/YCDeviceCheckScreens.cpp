/*
 * Two simple screens that show the navigation bar, turn the background white and leave the title
 * to PlainScreen. The listening one also carries a homework id from its constructor to its getter.
 */
#include "exams/YCDeviceCheckScreens.h"

#include "core/PlainScreen.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"

YCListeningViewController::YCListeningViewController(std::string otherHomeworkId)
    : ui::ViewController("YCListeningViewController"), otherHomeworkId_(std::move(otherHomeworkId))
{
}

void YCListeningViewController::viewDidLoad()
{
    // Outside a navigation stack there is no bar to show.
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    view().setBackgroundColor(ui::Color::whiteColor());
    PlainScreen::setUp(*this, "耳机检测");
}

YCSpokenViewController::YCSpokenViewController() : ui::ViewController("YCSpokenViewController") {}

void YCSpokenViewController::viewDidLoad()
{
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    view().setBackgroundColor(ui::Color::whiteColor());
    PlainScreen::setUp(*this, "麦克风检测");
}
