#pragma once

#include "platform/foundation/Date.h"
#include "platform/services/ImMessage.h"
#include "platform/services/ImPushOptions.h"

#include <optional>
#include <string>
#include <vector>

// How the hub tells the pupil of what came: the new-message sound with the vibration, at most once every
// 3 seconds, while the application is active; a local notification, fired at once, while it is not. A
// group message is announced only when its group is not ignored and, with do-not-disturb on, outside the
// quiet hours (from the start hour through the end hour, across midnight when the end is the smaller).
class NewMessageAnnouncer {
public:
    static constexpr double kSoundInterval = 3;

    // Whether a message of `groupId` is announced at local hour `hour`.
    static bool isGroupAnnounced(const std::string& groupId, const svc::ImPushOptions& options,
                                 const std::vector<std::string>& ignoredGroupIds, int hour);
    static bool isQuietHour(int startHour, int endHour, int hour);
    // The local notification's text: for display style 1 "%@:%@" with the sender and the text of the first
    // body by its type; otherwise our text for "receiveMessage".
    static std::string notificationBody(const svc::ImMessage& message, int displayStyle);

    // A message came: announce it as above (the caller has recounted already).
    void announceMessage(const svc::ImMessage& message);
    // A friend request came: the sound, and the notification while not active.
    void announceFriendRequest(const std::string& userName);
    // The sound and the vibration, unless the last sound is less than 3 seconds ago; true when played.
    bool playSoundIfDue();
    const std::optional<fnd::Date>& lastPlaySoundDate() const { return lastPlaySoundDate_; }

private:
    static bool isApplicationActive();
    static void scheduleNotification(const std::string& body);

    std::optional<fnd::Date> lastPlaySoundDate_;
};
