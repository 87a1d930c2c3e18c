/*
 * Holds the session's settings and the reported hardware state, and works out the output route
 * from them on demand instead of storing it. Setters that can affect the route ignore an unchanged
 * value and pass the rest to `changeRoute`, which compares the route before and after and posts
 * the notification. Interruptions are only broadcast: they leave the session's own state,
 * `active_` included, as it was.
 */
#include "platform/media/AudioSession.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MediaNotifications.h"

namespace media {

AudioSession::AudioSession() = default;

void AudioSession::setCategory(Category category)
{
    if (category == category_)
        return;
    changeRoute(RouteChangeReason::CategoryChange, [&] { category_ = category; });
}

bool AudioSession::setActive(bool active)
{
    // Only activation can be refused, and a refusal leaves `active_` unchanged; deactivation
    // succeeds even when `canActivate_` is false.
    if (active && !canActivate_)
        return false;
    active_ = active;
    return true;
}

void AudioSession::setDefaultToSpeaker(bool on)
{
    if (on == defaultToSpeaker_)
        return;
    changeRoute(RouteChangeReason::Override, [&] { defaultToSpeaker_ = on; });
}

void AudioSession::overrideOutputToSpeaker(bool on)
{
    if (on == speakerOverride_)
        return;
    changeRoute(RouteChangeReason::Override, [&] { speakerOverride_ = on; });
}

std::vector<std::string> AudioSession::currentRoute() const
{
    // The order is the priority: the override beats headphones, and headphones beat the category.
    // The receiver is left for play-and-record without the speaker default.
    if (speakerOverride_)
        return {kSpeaker};
    if (headphones_)
        return {kHeadphones};
    if (category_ == Category::PlayAndRecord && !defaultToSpeaker_)
        return {kReceiver};
    return {kSpeaker};
}

void AudioSession::requestRecordPermission(std::function<void(bool granted)> answer)
{
    // The first request settles the permission at once, so later requests repeat that answer
    // whatever `permissionAnswer_` becomes. Only the callback waits for the run loop.
    if (permission_ == RecordPermission::Undetermined)
        permission_ = permissionAnswer_ ? RecordPermission::Granted : RecordPermission::Denied;
    const bool granted = permission_ == RecordPermission::Granted;
    fnd::RunLoop::main()->post([answer = std::move(answer), granted] {
        if (answer)
            answer(granted);
    });
}

void AudioSession::setProximityMonitoringEnabled(bool on)
{
    proximityMonitoring_ = on;
    // Resets the state silently: no proximity notification is posted here.
    if (!on)
        near_ = false;
}

void AudioSession::hardwareSetInputAvailable(bool available)
{
    inputAvailable_ = available;
}

void AudioSession::hardwareSetHeadphonesConnected(bool connected)
{
    if (connected == headphones_)
        return;
    changeRoute(connected ? RouteChangeReason::NewDeviceAvailable : RouteChangeReason::OldDeviceUnavailable,
                [&] { headphones_ = connected; });
}

void AudioSession::hardwareSetPermissionAnswer(bool grant)
{
    permissionAnswer_ = grant;
}

void AudioSession::hardwareSetCanActivate(bool can)
{
    canActivate_ = can;
}

void AudioSession::hardwareSetProximity(bool near)
{
    if (!proximityMonitoring_ || near == near_)
        return;
    near_ = near;
    fnd::NotificationCenter::defaultCenter().post(kProximityStateDidChangeNotification, this, {{"near", near}});
}

void AudioSession::hardwareBeginInterruption()
{
    postInterruption(true);
}

void AudioSession::hardwareEndInterruption()
{
    postInterruption(false);
}

void AudioSession::changeRoute(RouteChangeReason reason, const std::function<void()>& change)
{
    const auto previous = currentRoute();
    change();
    // A category change is announced even when the route stays the same. Other changes need a new
    // route: with headphones connected, `setDefaultToSpeaker(true)` gives {"Headphones"} before
    // and after, so nothing is posted.
    if (currentRoute() == previous && reason != RouteChangeReason::CategoryChange)
        return;
    fnd::NotificationCenter::defaultCenter().post(kAudioSessionRouteChangeNotification, this,
                                                  {{"reason", int(reason)}, {"previousRoute", previous}});
}

void AudioSession::postInterruption(bool began) const
{
    fnd::NotificationCenter::defaultCenter().post(kAudioSessionInterruptionNotification, this, {{"began", began}});
}

} // namespace media
