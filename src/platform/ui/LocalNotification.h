#pragma once

#include <string>

namespace ui {

// A reminder the system shows at a wall-clock time, once or every day.
struct LocalNotification {
    double fireDate = 0;      // seconds since 1970 (from the clock's wall time)
    bool repeatsDaily = false;
    std::string body;
    std::string sound;
    int badgeNumber = 0;
};

} // namespace ui
