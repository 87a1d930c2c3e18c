/*
 * Asks the main run loop's clock afresh at each call, caching nothing.
 */
#include "core/AppClock.h"

#include "platform/foundation/RunLoop.h"

fnd::Date AppClock::now() { return fnd::Date::now(*fnd::RunLoop::main()->clock()); }
