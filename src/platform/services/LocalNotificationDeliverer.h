#pragma once

#include "platform/services/LocalNotification.h"

namespace svc {

// What shows local notifications to the user: the host implements it (a desktop notification
// and the window's badge); tests record the calls.
class LocalNotificationDeliverer {
public:
    virtual ~LocalNotificationDeliverer() = default;
    virtual void present(const LocalNotification& notification) = 0;
    virtual void showIconBadgeNumber(int number) = 0;
};

} // namespace svc
