/*
 * Converts between plain seconds and steady-clock durations, truncating any fraction of a tick.
 */
#include "platform/foundation/Clock.h"

namespace fnd {

Duration seconds(double value)
{
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(value));
}

double toSeconds(Duration value)
{
    return std::chrono::duration<double>(value).count();
}

}  // namespace fnd
