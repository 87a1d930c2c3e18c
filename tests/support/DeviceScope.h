#pragma once

#include "platform/ui/Device.h"

namespace testsupport {

// Lays out on `device` for as long as it lives, then on the device that was in use before.
class DeviceScope {
public:
    explicit DeviceScope(const ui::Device& device) : previous_(ui::Device::current()) { ui::Device::use(device); }
    ~DeviceScope() { ui::Device::use(previous_); }
    DeviceScope(const DeviceScope&) = delete;
    DeviceScope& operator=(const DeviceScope&) = delete;

private:
    ui::Device previous_;
};

} // namespace testsupport
