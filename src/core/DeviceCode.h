#pragma once

#include <optional>
#include <string>

// The two ways of making a device code when none is stored.
class DeviceCode {
public:
    // The hardware address of the first non-loopback network interface, "XX-XX-XX-XX-XX-XX".
    static std::optional<std::string> macAddress();
    // A made-up code of the same shape, drawn from "G123456789ABCDEF" (never the digit 0) with
    // the process id as seed, so one process always makes the same code.
    static std::string autoMacAddress();
};
