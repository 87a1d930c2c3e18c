/*
 * Keeps one process-wide device that current() reads and use() replaces, and derives version and
 * pixel texts from a device's fields.
 */
#include "platform/ui/Device.h"

#include <cstdlib>

namespace ui {

namespace {
Device& deviceSlot()
{
    static Device device = Device::phone320x568();
    return device;
}
} // namespace

const Device& Device::current() { return deviceSlot(); }

// Assigns in place, so references taken earlier from current() show the new device.
void Device::use(const Device& device) { deviceSlot() = device; }

int Device::systemMajorVersion() const { return std::atoi(version_.c_str()); }

std::string Device::pixelSizeName() const
{
    return std::to_string(static_cast<int>(screen_.width * scale_)) + "\xC3\x97" +
           std::to_string(static_cast<int>(screen_.height * scale_));
}

} // namespace ui
