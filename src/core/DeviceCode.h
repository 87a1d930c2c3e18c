#pragma once

#include "platform/foundation/DeviceInfo.h"

#include <optional>
#include <string>
#include <vector>

// The two ways of making a device code when none is stored.
class DeviceCode {
public:
    // The hardware address of the first non-loopback network interface of the machine,
    // "XX-XX-XX-XX-XX-XX"; nullopt when there is none.
    static std::optional<std::string> macAddress();
    // The same, chosen from the given interface list.
    static std::optional<std::string> macAddress(const std::vector<fnd::DeviceInfo::NetworkInterface>& interfaces);
    // A made-up code of the same shape, drawn from "G123456789ABCDEF" (never the digit 0) with
    // the process id as seed, so one process always makes the same code.
    static std::string autoMacAddress();
};
