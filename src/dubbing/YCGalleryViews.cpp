#include "dubbing/YCGalleryViews.h"

#include "core/ScreenHelpers.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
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

std::shared_ptr<ui::TableViewCell> YCGalleryViews::loadMoreCell(double width, const std::string& title,
                                                                std::function<void()> pressed)
{
    auto cell = std::make_shared<ui::TableViewCell>();
    cell->setFrame({0, 0, width, kLoadMoreHeight});
    auto button = std::make_shared<ui::Button>(ui::Rect{(width - 160) / 2, 10, 160, 40});
    button->setName("loadMoreButton");
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->setBackgroundImage(ui::Image::named("yc_filemVoice_loadmoreBg"));
    button->addTarget([pressed = std::move(pressed)](ui::Control&) { pressed(); }, ui::TouchUpInside);
    cell->contentView().addSubview(button);
    return cell;
}
