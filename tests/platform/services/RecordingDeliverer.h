#pragma once

#include "platform/services/LocalNotificationDeliverer.h"

#include <vector>

namespace svc::test {

/// A deliverer that records what it was asked to show.
class RecordingDeliverer : public LocalNotificationDeliverer {
public:
    void present(const LocalNotification& notification) override { presented.push_back(notification); }
    void showIconBadgeNumber(int number) override { badges.push_back(number); }

    std::vector<LocalNotification> presented;
    std::vector<int> badges;
};

} // namespace svc::test
