#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

#include <functional>

namespace ui {

// The kit's view of the main run loop's clock: monotonic seconds and delayed tasks.
namespace mainclock {

// Monotonic seconds on the main run loop's clock.
double now();
// Runs `task` on the main loop after `seconds` (0: the next loop turn); returns the task id for cancel().
fnd::RunLoop::TaskId after(double seconds, std::function<void()> task);
void cancel(fnd::RunLoop::TaskId id);

} // namespace mainclock
} // namespace ui
