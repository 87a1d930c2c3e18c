#include "core/BackButton.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

void BackButton::install(ui::ViewController& screen)
{
    // The item belongs to the screen's own navigation item, so it never outlives the screen it pops.
    ui::ViewController* self = &screen;
    install(screen, [self](ui::BarButtonItem&) {
        if (auto* navigation = self->navigationController()) navigation->popViewController(true);
    });
}

void BackButton::install(ui::ViewController& screen, ui::BarButtonItem::Action action)
{
    screen.navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withTitle("返回", std::move(action)));
}
