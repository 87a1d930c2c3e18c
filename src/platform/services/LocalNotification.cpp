/*
 * Converts a notification to a JSON object and back through the same five keys, so a key renamed
 * in one function must be renamed in the other.
 */
#include "platform/services/LocalNotification.h"

#include "platform/foundation/JsonInput.h"

#include <nlohmann/json.hpp>

namespace svc {

nlohmann::json LocalNotification::toJson() const {
    return {{"fireDate", fireDate.secondsSince1970},
            {"repeat", repeatInterval == Repeat::Daily ? "daily" : "none"},
            {"alertBody", alertBody},
            {"soundName", soundName},
            {"badge", applicationIconBadgeNumber}};
}

LocalNotification LocalNotification::fromJson(const nlohmann::json& json) {
    LocalNotification notification;
    // Anything but an object gives a default notification, not an error, so one bad entry cannot
    // stop a list from loading.
    if (!json.is_object()) return notification;
    using fnd::JsonInput;
    notification.fireDate = fnd::Date{JsonInput::number(json, "fireDate")};
    // Any text but "daily" reads as a notification that does not repeat.
    notification.repeatInterval = JsonInput::text(json, "repeat") == "daily" ? Repeat::Daily : Repeat::None;
    notification.alertBody = JsonInput::text(json, "alertBody");
    notification.soundName = JsonInput::text(json, "soundName");
    notification.applicationIconBadgeNumber = JsonInput::smallInteger(json, "badge");
    return notification;
}

} // namespace svc
