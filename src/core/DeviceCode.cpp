/*
 * Offers a code read from the network interfaces and a made-up one; neither falls back to the
 * other, so the choice is the caller's.
 */
#include "core/DeviceCode.h"

#include "platform/foundation/DeviceInfo.h"

#include <random>
#include <unistd.h>

std::optional<std::string> DeviceCode::macAddress() { return macAddress(fnd::DeviceInfo::networkInterfaces()); }

std::optional<std::string> DeviceCode::macAddress(const std::vector<fnd::DeviceInfo::NetworkInterface>& interfaces) {
    return fnd::DeviceInfo::hardwareAddress(interfaces);
}

std::string DeviceCode::autoMacAddress() {
    static constexpr char kDigits[] = "G123456789ABCDEF";
    // Seeding afresh on each call restarts the sequence, which is what makes repeated calls agree.
    std::minstd_rand random(static_cast<std::minstd_rand::result_type>(::getpid()));
    std::string code = "00-00-00-00-00-00";
    for (char& c : code)
        if (c != '-') c = kDigits[random() % 16];
    return code;
}
