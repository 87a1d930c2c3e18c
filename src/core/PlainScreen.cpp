#include "core/PlainScreen.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

void PlainScreen::setUp(ui::ViewController& screen, std::string title)
{
    screen.setTitle(std::move(title));
    // A screen that is no more than its title is a white page under it; one with its own view keeps it.
    screen.setPlainViewColor(ui::Color::whiteColor());
    ui::ViewController* self = &screen;
    screen.navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withTitle("返回", [self](ui::BarButtonItem&) {
        if (auto* navigation = self->navigationController()) navigation->popViewController(true);
    }));
}
