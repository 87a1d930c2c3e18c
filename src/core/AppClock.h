#pragma once

#include "platform/foundation/Date.h"

// The application's notion of "now": the wall time of the main run loop's clock, so that
// tests that install a virtual clock control every date the core records.
class AppClock {
public:
    static fnd::Date now();
};
