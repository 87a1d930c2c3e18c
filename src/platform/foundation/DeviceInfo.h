#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace fnd {

// Facts about the machine the application runs on.
class DeviceInfo {
public:
    // The hardware address of the first network interface that is not the loopback and has a
    // non-zero link-layer address, as "%02X-%02X-%02X-%02X-%02X-%02X"; nullopt when there is none.
    static std::optional<std::string> hardwareAddress();
    static std::string formatHardwareAddress(const std::array<std::uint8_t, 6>& bytes);

    // The kernel's name ("Linux") and release, as the platform reports them.
    static std::string systemName();
    static std::string systemVersion();
};

} // namespace fnd
