/*
 * Lists the network interfaces through getifaddrs and picks a hardware address from them, and
 * reports the kernel's name and release through uname. The parameterless hardwareAddress feeds the
 * live list to the overload that chooses, which works on any list handed to it. Failing system
 * calls yield an empty list or a fixed text instead of an error.
 */
#include "platform/foundation/DeviceInfo.h"

#include <algorithm>
#include <cstdio>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/utsname.h>

namespace fnd {

std::string DeviceInfo::formatHardwareAddress(const std::array<std::uint8_t, 6>& b) {
    // Six pairs of digits, five dashes and the closing zero: 12 + 5 + 1 = 18.
    char text[18];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
    return text;
}

std::vector<DeviceInfo::NetworkInterface> DeviceInfo::networkInterfaces() {
    std::vector<NetworkInterface> interfaces;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return interfaces;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An entry may have no address at all. Only AF_PACKET entries carry the link-layer
        // address; the IP entries of the same interface are passed over.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET) continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        const std::size_t length = std::min<std::size_t>(link->sll_halen, sizeof link->sll_addr);
        interfaces.push_back({entry->ifa_name ? entry->ifa_name : "", (entry->ifa_flags & IFF_LOOPBACK) != 0,
                              std::vector<std::uint8_t>(link->sll_addr, link->sll_addr + length)});
    }
    freeifaddrs(list);
    return interfaces;
}

std::optional<std::string> DeviceInfo::hardwareAddress() { return hardwareAddress(networkInterfaces()); }

std::optional<std::string> DeviceInfo::hardwareAddress(const std::vector<NetworkInterface>& interfaces) {
    for (const NetworkInterface& entry : interfaces) {
        // The size test also keeps the copy below within its six bytes.
        if (entry.loopback || entry.linkAddress.size() != 6) continue;
        std::array<std::uint8_t, 6> bytes{};
        std::copy(entry.linkAddress.begin(), entry.linkAddress.end(), bytes.begin());
        if (std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != 0; }))
            return formatHardwareAddress(bytes);
    }
    return std::nullopt;
}

std::string DeviceInfo::systemName() {
    utsname name{};
    return uname(&name) == 0 ? name.sysname : "Linux";
}

std::string DeviceInfo::systemVersion() {
    utsname name{};
    return uname(&name) == 0 ? name.release : "";
}

} // namespace fnd
