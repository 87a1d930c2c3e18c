// The utterance loudness check run when a search closes.
#pragma once

#include <cstdint>

namespace asr {

// Acceptable loudness of an utterance, as half the distance between its
// largest and smallest sample. Part of the engine's working memory.
struct VolumeRange {
  std::uint16_t low = 1024;
  std::uint16_t high = 28000;
};

enum VolumeFlag : std::int16_t { kVolumeTooQuiet = 0, kVolumeTooLoud = 1, kVolumeInRange = 2 };

void SetRecoVolRange(VolumeRange& range, std::uint16_t low, std::uint16_t high);
void GetRecoVolRange(const VolumeRange& range, std::uint16_t& low, std::uint16_t& high);

// Classifies the level (largest - smallest) / 2 of the samples seen by the
// per-frame pass against the range.
std::int16_t set_volume_flag(const VolumeRange& range, std::int16_t largestSample, std::int16_t smallestSample);

}  // namespace asr
