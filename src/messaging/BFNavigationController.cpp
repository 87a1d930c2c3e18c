/*
 * Applies the title-bar style in viewDidLoad, after the base class has done its own loading, so
 * that these settings are the last ones made there.
 */
#include "messaging/BFNavigationController.h"

#include "platform/ui/Application.h"

BFNavigationController::BFNavigationController(std::shared_ptr<ui::ViewController> root)
    : ui::NavigationController(std::move(root))
{
}

void BFNavigationController::viewDidLoad()
{
    ui::NavigationController::viewDidLoad();
    ui::NavigationBar& bar = navigationBar();
    bar.setBackgroundColor(ui::Color::black());
    bar.hairline().setHidden(true);
    bar.titleLabel().setTextColor(ui::Color::whiteColor());
    bar.titleLabel().setFont(ui::Font::named("HelveticaNeue", 20));
}
