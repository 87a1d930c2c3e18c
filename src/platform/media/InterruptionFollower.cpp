/*
 * Listens for interruption notifications from any sender and relays them in pairs: an end passes
 * only after a relayed begin.
 */
#include "platform/media/InterruptionFollower.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MediaNotifications.h"

namespace media {

InterruptionFollower::InterruptionFollower(std::function<bool()> isActive, std::function<void(bool began)> relay)
    : isActive_(std::move(isActive)), relay_(std::move(relay))
{
    observer_ = fnd::NotificationCenter::defaultCenter().addObserver(
        kAudioSessionInterruptionNotification, nullptr,
        [this](const fnd::Notification& n) { handle(n.userInfo.value("began", false)); });
}

// The observer's callback captures `this`, so it must not outlive the object.
InterruptionFollower::~InterruptionFollower() { fnd::NotificationCenter::defaultCenter().removeObserver(observer_); }

void InterruptionFollower::handle(bool began)
{
    if (began ? !isActive_() : !interrupted_)
        return;
    // Set before relaying, so the state is already current while the owner's callback runs.
    interrupted_ = began;
    relay_(began);
}

} // namespace media
