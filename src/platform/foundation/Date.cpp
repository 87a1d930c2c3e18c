/*
 * Reads the clock's wall time into a Date value.
 */
#include "platform/foundation/Date.h"

#include "platform/foundation/Clock.h"

namespace fnd {

Date Date::now(const Clock& clock) { return Date{clock.now()}; }

} // namespace fnd
