#include "platform/ui/Device.h"

#include <cstdlib>

namespace ui {

namespace {
Device& slot()
{
    static Device device = Device::phone320x568();
    return device;
}
} // namespace

const Device& Device::current() { return slot(); }

void Device::use(const Device& device) { slot() = device; }

int Device::systemMajorVersion() const { return std::atoi(version_.c_str()); }

std::string Device::pixelSizeName() const
{
    return std::to_string(static_cast<int>(screen_.width * scale_)) + "\xC3\x97" +
           std::to_string(static_cast<int>(screen_.height * scale_));
}

} // namespace ui
