/*
 * Chooses how an incoming message or friend request is made known. A group message must first pass
 * the group filter; the application's state then decides between the sound and a notification.
 * Messages and friend requests share one last-sound time through playSoundIfDue, so a message
 * arriving just after a request can stay silent.
 */
#include "messaging/NewMessageAnnouncer.h"

#include "core/AppClock.h"
#include "messaging/ImStrings.h"
#include "platform/foundation/Calendar.h"
#include "platform/media/MediaDevices.h"
#include "platform/services/ImClient.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/ui/Application.h"

#include <algorithm>

bool NewMessageAnnouncer::isQuietHour(int startHour, int endHour, int hour)
{
    // Both end hours are quiet in full. From 22 to 7 the second return applies: 23 and 7 are
    // quiet, 8 is not. Equal hours, such as 7 and 7, silence that one hour.
    if (startHour <= endHour) return hour >= startHour && hour <= endHour;
    return hour >= startHour || hour <= endHour;
}

bool NewMessageAnnouncer::isGroupAnnounced(const std::string& groupId, const svc::ImPushOptions& options,
                                           const std::vector<std::string>& ignoredGroupIds, int hour)
{
    // Checked first, so an ignored group stays silent even when do-not-disturb is off.
    if (std::find(ignoredGroupIds.begin(), ignoredGroupIds.end(), groupId) != ignoredGroupIds.end()) return false;
    if (!options.noDisturbing) return true;
    return !isQuietHour(options.noDisturbingStartHour, options.noDisturbingEndHour, hour);
}

std::string NewMessageAnnouncer::notificationBody(const svc::ImMessage& message, int displayStyle)
{
    if (displayStyle != 1) return ImStrings::text("receiveMessage");
    const svc::ImMessageBody body = message.firstBody();
    std::string text;
    switch (body.type) {
    case svc::ImBodyType::Text: text = body.text; break;
    case svc::ImBodyType::Picture: text = ImStrings::text("message.image"); break;
    case svc::ImBodyType::Video: text = ImStrings::text("message.vidio"); break;
    case svc::ImBodyType::Location: text = ImStrings::text("message.location"); break;
    case svc::ImBodyType::Voice: text = ImStrings::text("message.voice"); break;
    default: text = ImStrings::text("receiveMessage"); break;
    }
    return message.from + ":" + text;
}

void NewMessageAnnouncer::announceMessage(const svc::ImMessage& message)
{
    auto& client = svc::ImClient::shared();
    // One-to-one messages skip this block, so quiet hours do not hold them back.
    if (message.isGroup) {
        const int hour = fnd::Calendar::components(AppClock::now()).hour;
        if (!isGroupAnnounced(message.chatter, client.pushOptions(), client.ignoredGroupIds(), hour)) return;
    }
    if (isApplicationActive())
        playSoundIfDue();
    else
        scheduleNotification(notificationBody(message, client.pushOptions().displayStyle));
}

void NewMessageAnnouncer::announceFriendRequest(const std::string& userName)
{
    playSoundIfDue();
    // Unlike a message, a request tries the sound in either state, and its notification does not
    // depend on whether the sound was due.
    if (!isApplicationActive()) scheduleNotification(ImStrings::format("friend.somebodyAddWithName", userName));
}

bool NewMessageAnnouncer::playSoundIfDue()
{
    const fnd::Date now = AppClock::now();
    // A refused call leaves the stored time alone, so the interval runs from the last sound
    // played: of calls at 0, 2 and 4 seconds, those at 0 and 4 play.
    if (lastPlaySoundDate_ && now.secondsSince(*lastPlaySoundDate_) < kSoundInterval) return false;
    lastPlaySoundDate_ = now;
    media::MediaDevices::current()->playMessageSound();
    svc::ImClient::shared().playVibration();
    return true;
}

bool NewMessageAnnouncer::isApplicationActive()
{
    const auto state = ui::Application::shared().state();
    return state != ui::Application::State::Inactive && state != ui::Application::State::Background;
}

void NewMessageAnnouncer::scheduleNotification(const std::string& body)
{
    svc::LocalNotification notification;
    notification.fireDate = AppClock::now();
    notification.alertBody = body;
    notification.soundName = "default";
    ui::Application::shared().localNotifications()->scheduleLocalNotification(notification);
}
