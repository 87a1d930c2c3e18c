/*
 * Stores the loudness limits and sorts an utterance's half peak-to-peak level into too quiet, too
 * loud or in range, both limits being inclusive.
 */
#include "engines/recogniser/asr/VolumeRange.h"

namespace asr {

void SetRecoVolRange(VolumeRange& range, std::uint16_t low, std::uint16_t high) {
  range.low = low;
  range.high = high;
}

void GetRecoVolRange(const VolumeRange& range, std::uint16_t& low, std::uint16_t& high) {
  low = range.low;
  high = range.high;
}

std::int16_t set_volume_flag(const VolumeRange& range, std::int16_t largestSample, std::int16_t smallestSample) {
  // Subtracting in 32 bits matters: 32767 - (-32768) = 65535, whose half, 32767, fits again.
  const auto level = static_cast<std::uint16_t>((std::int32_t{largestSample} - smallestSample) >> 1);
  if (level < range.low) return kVolumeTooQuiet;
  if (level > range.high) return kVolumeTooLoud;
  return kVolumeInRange;
}

}  // namespace asr
