#pragma once

#include "platform/foundation/BackgroundFileWriter.h"
#include "platform/foundation/Clock.h"
#include "platform/services/LocalNotification.h"
#include "platform/services/LocalNotificationDeliverer.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace fnd {
class RunLoop;
class Timer;
} // namespace fnd

namespace svc {

// The application's local notifications: a schedule that survives restarts (one JSON file,
// written atomically in the background: reads see a change at once, the caller's thread never
// waits for the disk), the icon badge number, the permission the user gave, and delivery of
// what has come due through a deliverer.
class LocalNotificationCenter {
public:
    // Kinds of notification the user allows (bit flags).
    enum Types : int { None = 0, Badge = 1, Sound = 2, Alert = 4 };

    explicit LocalNotificationCenter(std::filesystem::path file);
    ~LocalNotificationCenter();
    // "LocalNotifications.json" under the current home root.
    static std::shared_ptr<LocalNotificationCenter> shared();

    void setDeliverer(std::weak_ptr<LocalNotificationDeliverer> deliverer);
    // Told of every notification presented, after the deliverer (the application passes it to its delegate).
    void setPresentationObserver(std::function<void(const LocalNotification&)> observer);

    void scheduleLocalNotification(const LocalNotification& notification);
    void cancelAllLocalNotifications();
    std::vector<LocalNotification> scheduledLocalNotifications() const;

    int applicationIconBadgeNumber() const;
    void setApplicationIconBadgeNumber(int number);

    int allowedTypes() const;
    void registerUserNotificationSettings(int types);

    // Presents every notification due at `now`, sets the badge to its number, and moves a daily
    // one to its next occurrence after `now` (other ones are removed). Returns how many fired.
    int deliverDue(const fnd::Date& now);

    // Checks for due notifications every `period` on the loop's clock (and at once).
    void startDelivery(const std::shared_ptr<fnd::RunLoop>& loop, fnd::Duration period = fnd::seconds(30));
    void stopDelivery();

    // Waits until every change made before it is in the file; false when it could not be written (it stays in
    // memory). Destruction waits too.
    bool synchronize();

private:
    void save(); // with mutex_ held
    std::string serialized() const; // takes mutex_
    void load();

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::vector<LocalNotification> scheduled_;
    int badge_ = 0;
    int allowedTypes_ = None;
    std::weak_ptr<LocalNotificationDeliverer> deliverer_;
    std::function<void(const LocalNotification&)> presentationObserver_;
    std::shared_ptr<fnd::Timer> deliveryTimer_;
    // Last member: destroyed first, it lets the pending write finish while the schedule still exists.
    fnd::BackgroundFileWriter writer_;
};

} // namespace svc
