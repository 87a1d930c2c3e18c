#include "core/PlainScreen.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

void PlainScreen::setUp(ui::ViewController& screen, std::string title)
{
    screen.setTitle(std::move(title));
    ui::ViewController* self = &screen;
    screen.navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withTitle("返回", [self](ui::BarButtonItem&) {
        if (auto* navigation = self->navigationController()) navigation->popViewController(true);
    }));
}
