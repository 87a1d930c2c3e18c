#include "platform/media/FakeMediaDevices.h"

#include <gtest/gtest.h>

namespace media {
namespace fake_media_devices_test {

TEST(FakeMediaDevicesTest, RegistryHandsOutFakesUntilDevicesAreInstalled)
{
    MediaDevices::install(nullptr);
    auto fakes = MediaDevices::current();
    EXPECT_TRUE(std::dynamic_pointer_cast<FakeMediaDevices>(fakes));
    auto mine = std::make_shared<FakeMediaDevices>();
    MediaDevices::install(mine);
    EXPECT_EQ(MediaDevices::current(), mine);
    MediaDevices::install(nullptr);
    EXPECT_NE(MediaDevices::current(), mine);
}

TEST(FakeMediaDevicesTest, MessageSoundAndVibrationAreCounted)
{
    FakeMediaDevices fakes;
    fakes.playMessageSound();
    fakes.vibrate();
    fakes.vibrate();
    EXPECT_EQ(fakes.messageSoundCount(), 1);
    EXPECT_EQ(fakes.vibrationCount(), 2);
}

}  // namespace fake_media_devices_test
} // namespace media
