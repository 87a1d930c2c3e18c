#pragma once

#include <functional>
#include <string>
#include <vector>

namespace media {

/// The process's audio session: category, activation, output route and its overrides,
/// input availability, record permission and the proximity sensor. Its state is the kit's;
/// the host (or a test) reports what the hardware does through the `hardware...` calls.
/// Main thread only; notifications are those of MediaNotifications.h.
class AudioSession {
public:
    enum class Category { Ambient, SoloAmbient, Playback, Record, PlayAndRecord };
    enum class RouteChangeReason { Unknown = 0, NewDeviceAvailable = 1, OldDeviceUnavailable = 2, CategoryChange = 3, Override = 4 };
    enum class RecordPermission { Undetermined, Granted, Denied };
    /// Output port names of a route.
    static constexpr const char* kSpeaker = "Speaker";
    static constexpr const char* kReceiver = "Receiver";
    static constexpr const char* kHeadphones = "Headphones";

    AudioSession();

    void setCategory(Category category);
    Category category() const { return category_; }
    /// False when the host reported that the session cannot be activated.
    bool setActive(bool active);
    bool isActive() const { return active_; }

    /// Play-and-record output goes to the loudspeaker instead of the receiver.
    void setDefaultToSpeaker(bool on);
    bool defaultToSpeaker() const { return defaultToSpeaker_; }
    /// Forces the output to the loudspeaker (true) or back to the category's route (false).
    void overrideOutputToSpeaker(bool on);
    /// The current output ports, e.g. {"Speaker"} or {"Headphones"}.
    std::vector<std::string> currentRoute() const;

    bool isInputAvailable() const { return inputAvailable_; }
    RecordPermission recordPermission() const { return permission_; }
    /// Asks for the record permission; the answer arrives later on the main run loop.
    void requestRecordPermission(std::function<void(bool granted)> answer);

    void setProximityMonitoringEnabled(bool on);
    bool isProximityMonitoringEnabled() const { return proximityMonitoring_; }
    bool proximityState() const { return near_; }

    // What the hardware does (the host's device watcher, or a test).
    void hardwareSetInputAvailable(bool available);
    void hardwareSetHeadphonesConnected(bool connected);
    /// The answer the user gives to the next permission request (while undetermined).
    void hardwareSetPermissionAnswer(bool grant);
    void hardwareSetCanActivate(bool can);
    void hardwareSetProximity(bool near);
    void hardwareBeginInterruption();
    void hardwareEndInterruption();

private:
    void changeRoute(RouteChangeReason reason, const std::function<void()>& change);
    void postInterruption(bool began) const;

    Category category_ = Category::SoloAmbient;
    bool active_ = false;
    bool canActivate_ = true;
    bool defaultToSpeaker_ = false;
    bool speakerOverride_ = false;
    bool headphones_ = false;
    bool inputAvailable_ = true;
    RecordPermission permission_ = RecordPermission::Undetermined;
    bool permissionAnswer_ = true;
    bool proximityMonitoring_ = false;
    bool near_ = false;
};

} // namespace media
