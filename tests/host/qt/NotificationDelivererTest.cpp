/*
 * Drives a deliverer tied to a plain widget and reads the results back from Qt: the badge number
 * from the widget's title, the reminder from a message box below it.
 */
#include "host/qt/QtNotificationDeliverer.h"

#include "QtTestApp.h"

#include <QApplication>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QWidget>
#include <gtest/gtest.h>

namespace notification_deliverer_test {

// Searches at any depth below the window, so a box without this window among its ancestors is not
// found.
QList<QMessageBox*> openBoxes(QWidget& window)
{
    return window.findChildren<QMessageBox*>();
}

TEST(QtNotificationDelivererTest, BadgeNumberStandsInTheWindowTitleAndZeroClearsIt)
{
    hosttest::qtApp();
    QWidget window;
    qthost::QtNotificationDeliverer deliverer(&window);
    deliverer.showIconBadgeNumber(3);
    EXPECT_EQ(window.windowTitle(), "Parlora (3)");
    deliverer.showIconBadgeNumber(0);
    EXPECT_EQ(window.windowTitle(), "Parlora");
}

TEST(QtNotificationDelivererTest, WithoutATrayTheReminderOpensAWindowThatDoesNotBlock)
{
    hosttest::qtApp();
    QWidget window;
    qthost::QtNotificationDeliverer deliverer(&window);
    // The box is expected only where there is no tray, so elsewhere the test is skipped instead of
    // failing.
    if (QSystemTrayIcon::isSystemTrayAvailable()) GTEST_SKIP() << "this desktop has a system tray";
    svc::LocalNotification reminder;
    reminder.alertBody = "该练习英语了";
    deliverer.present(reminder);
    const auto boxes = openBoxes(window);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.front()->text(), QString::fromUtf8("该练习英语了"));
    EXPECT_FALSE(boxes.front()->isModal());
    EXPECT_TRUE(boxes.front()->isVisible());
}

}  // namespace notification_deliverer_test
