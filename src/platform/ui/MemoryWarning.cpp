/*
 * Walks the visible screens from each window's root and warns those that implement Receiver: a
 * screen first, then its children, then the one it presents.
 */
#include "platform/ui/MemoryWarning.h"

#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <memory>
#include <vector>

namespace ui {

void MemoryWarning::simulate()
{
    // Roots are gathered and held first, so a handler that changes the windows cannot disturb the
    // loop or free a root still to be warned.
    std::vector<std::shared_ptr<ViewController>> roots;
    for (Window* window : Application::shared().windows())
        if (auto root = window->rootViewControllerPtr()) roots.push_back(std::move(root));
    for (const auto& root : roots) warnShown(root.get());
}

void MemoryWarning::warnShown(ViewController* screen)
{
    // A screen that is not visible also ends the walk for everything below it.
    if (!screen || !screen->isVisible()) return;
    if (auto* receiver = dynamic_cast<Receiver*>(screen)) receiver->didReceiveMemoryWarning();
    for (ViewController* child : screen->appearanceChildren()) warnShown(child);
    warnShown(screen->presentedViewController());
}

} // namespace ui
