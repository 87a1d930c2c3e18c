#include "platform/services/LocalNotification.h"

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
    if (!json.is_object()) return notification;
    notification.fireDate = fnd::Date{json.value("fireDate", 0.0)};
    notification.repeatInterval = json.value("repeat", std::string()) == "daily" ? Repeat::Daily : Repeat::None;
    notification.alertBody = json.value("alertBody", std::string());
    notification.soundName = json.value("soundName", std::string());
    notification.applicationIconBadgeNumber = json.value("badge", 0);
    return notification;
}

} // namespace svc
