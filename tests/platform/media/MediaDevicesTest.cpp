// Where the application's devices come from: only what a host (or a test's environment) installed; with nothing
// installed, asking for them is a fault named at once, never a silent stand-in.
#include "platform/media/MediaDevices.h"
#include "support/media/FakeMediaDevices.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace media {
namespace media_devices_test {

std::string faultOfAsking()
{
    try {
        MediaDevices::current();
    } catch (const std::logic_error& fault) {
        return fault.what();
    }
    return "";
}

TEST(MediaDevicesTest, OnlyInstalledDevicesAreHandedOutAndAskingWithNoneInstalledFailsSayingSo)
{
    MediaDevices::install(nullptr);
    EXPECT_NE(faultOfAsking().find("no media devices are installed"), std::string::npos);

    auto installed = std::make_shared<FakeMediaDevices>();
    MediaDevices::install(installed);
    EXPECT_EQ(MediaDevices::current(), installed);
    EXPECT_EQ(faultOfAsking(), "");

    MediaDevices::install(nullptr);
    EXPECT_NE(faultOfAsking().find("no media devices are installed"), std::string::npos)
        << "removing the devices leaves none, not a stand-in";
}

} // namespace media_devices_test
} // namespace media
