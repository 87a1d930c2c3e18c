#pragma once

#include "platform/foundation/Date.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace svc {

// One scheduled local notification. A daily one repeats at the same wall-clock time in the
// device's zone, whatever the length of the days in between.
struct LocalNotification {
    enum class Repeat { None, Daily };

    fnd::Date fireDate;
    Repeat repeatInterval = Repeat::None;
    std::string alertBody;
    std::string soundName;
    int applicationIconBadgeNumber = 0;

    nlohmann::json toJson() const;
    // Members of another kind read as their defaults; nothing throws.
    static LocalNotification fromJson(const nlohmann::json& json);
    bool operator==(const LocalNotification&) const = default;
};

} // namespace svc
