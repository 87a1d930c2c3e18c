/*
 * Checks that the fake devices count message sounds and vibrations separately, one sound and two
 * vibrations in this run.
 */
#include "support/media/FakeMediaDevices.h"

#include <gtest/gtest.h>

namespace media {
namespace fake_media_devices_test {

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
