/*
 * Dismisses a screen only if its outermost container was presented, and otherwise runs the
 * callback before returning.
 */
#include "platform/ui/ModalExit.h"

#include "platform/ui/ViewController.h"

namespace ui {

void ModalExit::dismiss(ViewController& screen, bool animated, std::function<void()> then)
{
    // The presenter is looked up on the outermost parent, so a nested screen leaves together with
    // its container.
    const ViewController* root = &screen;
    while (root->parentViewController()) root = root->parentViewController();
    if (!root->presentingViewController()) {
        if (then) then();
        return;
    }
    screen.dismissViewController(animated, std::move(then));
}

} // namespace ui
