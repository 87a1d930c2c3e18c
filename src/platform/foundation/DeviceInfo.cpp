#include "platform/foundation/DeviceInfo.h"

#include <cstdio>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/utsname.h>

namespace fnd {

std::string DeviceInfo::formatHardwareAddress(const std::array<std::uint8_t, 6>& b) {
    char text[18];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
    return text;
}

std::optional<std::string> DeviceInfo::hardwareAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return std::nullopt;
    std::optional<std::string> found;
    for (ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET) continue;
        if (entry->ifa_flags & IFF_LOOPBACK) continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        if (link->sll_halen != 6) continue;
        std::array<std::uint8_t, 6> bytes{};
        bool allZero = true;
        for (int i = 0; i < 6; ++i) {
            bytes[i] = link->sll_addr[i];
            allZero = allZero && bytes[i] == 0;
        }
        if (!allZero) found = formatHardwareAddress(bytes);
    }
    freeifaddrs(list);
    return found;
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
