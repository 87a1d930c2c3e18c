/*
 * Wraps the main run loop's clock and delayed tasks in plain seconds, with a negative delay
 * treated as 0.
 */
#include "platform/ui/MainClock.h"

namespace ui::mainclock {

double now() { return fnd::toSeconds(fnd::RunLoop::main()->clock()->monotonicNow().time_since_epoch()); }

fnd::RunLoop::TaskId after(double seconds, std::function<void()> task)
{
    return fnd::RunLoop::main()->postAfter(fnd::seconds(seconds < 0 ? 0 : seconds), std::move(task));
}

void cancel(fnd::RunLoop::TaskId id)
{
    // Id 0 means no task, so callers may cancel an id they have already cleared.
    if (id != 0) fnd::RunLoop::main()->cancel(id);
}

} // namespace ui::mainclock
