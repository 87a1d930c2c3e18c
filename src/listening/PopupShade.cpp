/*
 * Makes a black, fully transparent view that runs a callback when tapped, and posts delayed steps
 * to the main run loop.
 */
#include "listening/PopupShade.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <chrono>

namespace listening {

std::shared_ptr<ui::View> PopupShade::make(ui::Rect frame, std::function<void()> onTap)
{
    auto shade = std::make_shared<ui::View>(frame);
    shade->setName("shade");
    shade->setBackgroundColor(ui::Color::black());
    shade->setAlpha(0);
    // The callback lives as long as its recogniser, with all it captures, and must not be empty.
    shade->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([onTap = std::move(onTap)](ui::GestureRecognizer&) { onTap(); }));
    return shade;
}

void PopupShade::later(double delay, std::function<void()> step)
{
    const auto duration = std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(delay));
    fnd::RunLoop::main()->postAfter(duration, std::move(step));
}

}  // namespace listening
