#pragma once

#include "platform/services/LocalNotificationDeliverer.h"

#include <QString>

class QSystemTrayIcon;
class QWidget;

namespace qthost {

// Shows due local notifications on the desktop: through the system tray when the desktop has
// one, otherwise as a small window that does not block the application. The icon badge number
// stands in the window title ("Parlora (3)").
class QtNotificationDeliverer : public svc::LocalNotificationDeliverer {
public:
    explicit QtNotificationDeliverer(QWidget* window);
    ~QtNotificationDeliverer() override;

    void present(const svc::LocalNotification& notification) override;
    void showIconBadgeNumber(int number) override;

    // The window title for a badge number: the application's name, with the number when positive.
    static QString titleWithBadge(int number);

private:
    QWidget* window_;
    QSystemTrayIcon* tray_ = nullptr;
};

} // namespace qthost
