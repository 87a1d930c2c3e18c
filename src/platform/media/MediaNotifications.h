#pragma once

namespace media {

/// Posted by `AudioSession` on the default notification centre, object the session.
/// userInfo: "reason" (int, `AudioSession::RouteChangeReason`), "previousRoute" (array of
/// output port names).
inline constexpr const char* kAudioSessionRouteChangeNotification = "AudioSessionRouteChangeNotification";
/// userInfo: "began" (bool). Playing players pause and recording recorders stop when it begins.
inline constexpr const char* kAudioSessionInterruptionNotification = "AudioSessionInterruptionNotification";
/// userInfo: "near" (bool). Posted only while proximity monitoring is on.
inline constexpr const char* kProximityStateDidChangeNotification = "ProximityStateDidChangeNotification";

} // namespace media
