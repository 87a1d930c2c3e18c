#include "dubbing/YCGalleryViews.h"

#include "core/ScreenHelpers.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

double YCGalleryViews::titleHeight() { return ScreenHelpers::isTablet() ? 80 : 64; }

std::shared_ptr<ui::ProgressHUD> YCGalleryViews::showLoading(const std::string& text)
{
    const double top = titleHeight();
    ui::Window* window = ui::Application::shared().topmostWindow();
    ui::Rect region;
    if (window) {
        const ui::Size size = window->bounds().size;
        region = {0, top, size.width, size.height - top};
    }
    auto hud = ui::ProgressHUD::show(nullptr, ui::ProgressHUD::Mode::Indeterminate, region);
    hud->setLabelText(text);
    return hud;
}

void YCGalleryViews::hide(std::shared_ptr<ui::ProgressHUD>& hud)
{
    if (hud)
        hud->hide(true);
    hud.reset();
}

std::string YCGalleryViews::bigCover(const std::string& imageUrl)
{
    std::string big = imageUrl;
    const std::size_t at = big.find(".jpg");
    if (at != std::string::npos)
        big.insert(at, "_big");
    return big;
}

void YCGalleryViews::pop(ui::ViewController& screen)
{
    if (auto* navigation = screen.navigationController())
        navigation->popViewController(true);
}
