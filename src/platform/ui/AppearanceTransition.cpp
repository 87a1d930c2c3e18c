/*
 * Wraps one animation in the begin and end appearance calls of two controllers, either of which
 * may be null.
 */
#include "platform/ui/AppearanceTransition.h"

#include "platform/ui/ViewAnimator.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace ui::appearance {

void transition(ViewController* leaving, ViewController* arriving, bool animated,
                const std::function<void()>& animations, std::function<void()> completion, double duration,
                DidOrder order)
{
    // The completion below captures these owning pointers, so both controllers outlive the
    // animation even if their caller drops them.
    auto out = leaving ? leaving->shared_from_this() : nullptr;
    auto in = arriving ? arriving->shared_from_this() : nullptr;
    if (out) out->beginAppearanceTransition(false, animated);
    if (in) {
        in->beginAppearanceTransition(true, animated);
        // Laid out now, so the animations start from settled frames.
        in->view().layoutIfNeeded();
    }
    ViewAnimator::shared().animate(animated ? duration : 0, animations, [out, in, completion, order](bool) {
        const auto first = order == DidOrder::LeavingFirst ? out : in;
        const auto second = order == DidOrder::LeavingFirst ? in : out;
        if (first) first->endAppearanceTransition();
        if (second) second->endAppearanceTransition();
        if (completion) completion();
    });
}

} // namespace ui::appearance
