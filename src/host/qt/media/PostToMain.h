#pragma once

#include "platform/foundation/RunLoop.h"

#include <memory>
#include <utility>

namespace qthost {

// Runs `step` on the application's main run loop with the object, unless it is gone by then.
// Qt's device signals go through here so that the kit hears of them as of any other event.
template <typename T, typename Step>
void postToMain(const std::shared_ptr<T>& object, Step step)
{
    fnd::RunLoop::main()->post([weak = std::weak_ptr<T>(object), step = std::move(step)]() mutable {
        if (auto self = weak.lock())
            step(*self);
    });
}

} // namespace qthost
