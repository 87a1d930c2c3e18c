#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fnd {

// Facts about the machine the application runs on.
class DeviceInfo {
public:
    // One network interface as the system lists it.
    struct NetworkInterface {
        std::string name;
        bool loopback = false;
        std::vector<std::uint8_t> linkAddress;  // empty when it has no link-layer address
    };

    // The machine's network interfaces in the system's order.
    static std::vector<NetworkInterface> networkInterfaces();
    // The hardware address of the first network interface that is not the loopback and has a
    // non-zero six-byte link-layer address, as "%02X-%02X-%02X-%02X-%02X-%02X"; nullopt when
    // there is none.
    static std::optional<std::string> hardwareAddress();
    static std::optional<std::string> hardwareAddress(const std::vector<NetworkInterface>& interfaces);
    static std::string formatHardwareAddress(const std::array<std::uint8_t, 6>& bytes);

    // The kernel's name ("Linux") and release, as the platform reports them.
    static std::string systemName();
    static std::string systemVersion();
};

} // namespace fnd
