/*
 * Shows notifications through a tray icon or a message box, and badge numbers in the window title.
 * The constructor makes the choice once: tray_ stays null without a system tray, and present tests
 * just that.
 */
#include "host/qt/QtNotificationDeliverer.h"

#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QWidget>

namespace qthost {

QtNotificationDeliverer::QtNotificationDeliverer(QWidget* window) : window_(window)
{
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = new QSystemTrayIcon(window_);
        tray_->setIcon(window_->windowIcon());
        tray_->show();
    }
}

QtNotificationDeliverer::~QtNotificationDeliverer() = default; // the tray icon belongs to the window

void QtNotificationDeliverer::present(const svc::LocalNotification& notification)
{
    const QString body = QString::fromStdString(notification.alertBody);
    if (tray_) {
        tray_->showMessage(titleWithBadge(0), body);
        return;
    }
    // Shown with show() rather than exec(), so present returns at once; the box frees itself when
    // closed, or goes with its parent window.
    auto* box = new QMessageBox(QMessageBox::Information, titleWithBadge(0), body, QMessageBox::Ok, window_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

void QtNotificationDeliverer::showIconBadgeNumber(int number)
{
    window_->setWindowTitle(titleWithBadge(number));
}

QString QtNotificationDeliverer::titleWithBadge(int number)
{
    return number > 0 ? QStringLiteral("Parlora (%1)").arg(number) : QStringLiteral("Parlora");
}

} // namespace qthost
