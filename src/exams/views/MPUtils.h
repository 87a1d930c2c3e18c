#pragma once

// The tablet flag of the test screens: a plain read of the user default "deviceModel", so that every caller
// agrees. The application writes it at launch (AppDelegate).
class MPUtils {
public:
    static constexpr const char* kDeviceModelKey = "deviceModel";
    static constexpr const char* kTabletModel = "iPad";

    // True only when "deviceModel" holds "iPad"; false when it is missing or holds anything else.
    static bool deviceIsIpad();
    // Writes "iPad" on a tablet and removes the key on a phone.
    static void storeDeviceModel(bool tablet);
};
