/*
 * Checks how a peak pair is classed against the volume limits, and that the limits can be changed
 * and read back.
 */
#include "engines/recogniser/asr/VolumeRange.h"

#include <gtest/gtest.h>

namespace asr {
namespace volume_range_test {

TEST(VolumeRange, ClassifiesHalfThePeakToPeakLevel) {
  const VolumeRange range;  // defaults 1024..28000
  EXPECT_EQ(set_volume_flag(range, 1000, -1000), kVolumeTooQuiet);  // level 1000
  // Both limits belong to the range: exactly 1024 and exactly 28000 still pass.
  EXPECT_EQ(set_volume_flag(range, 1024, -1024), kVolumeInRange);
  EXPECT_EQ(set_volume_flag(range, 28000, -28000), kVolumeInRange);
  EXPECT_EQ(set_volume_flag(range, 30000, -30000), kVolumeTooLoud);
  // The difference is 65535, too large for 16 bits; its half, 32767, is above 28000.
  EXPECT_EQ(set_volume_flag(range, 32767, -32768), kVolumeTooLoud);  // no overflow at full scale
}

TEST(VolumeRange, SetAndGetRoundTrip) {
  VolumeRange range;
  SetRecoVolRange(range, 10, 20);
  std::uint16_t low = 0, high = 0;
  GetRecoVolRange(range, low, high);
  EXPECT_EQ(low, 10);
  EXPECT_EQ(high, 20);
  EXPECT_EQ(set_volume_flag(range, 40, 0), kVolumeInRange);   // level 20
  EXPECT_EQ(set_volume_flag(range, 42, 0), kVolumeTooLoud);   // level 21
  EXPECT_EQ(set_volume_flag(range, 18, 0), kVolumeTooQuiet);  // level 9
}

}  // namespace volume_range_test
}  // namespace asr
