// Optional frame-energy tracker of the front end: a running mean of the
// frame energy (Q9 base-2 log units) that follows falling energies quickly
// and rising ones at the record's rate. Whoever creates a record chooses its
// starting values; the recogniser itself runs without one.
#pragma once

#include <cstdint>

namespace asr {

struct FrameEnergy {
  std::uint16_t riseWeight = 0;  // Q15 weight for energies above the mean
  std::int16_t frameCount = 0;
  std::int16_t mean = 0;
  std::int16_t tenFrameMean = 0;
  std::uint16_t currentWeight = 0;  // Q15
};

// Energy of the largest of `count` power-spectrum values at the given
// exponent; -3401 when all are 0.
std::int16_t ss_est_frmEn(int count, const std::int16_t* powerSpectrum, int exponent);
std::int16_t ss_frameEn(std::int16_t energy);
// Updates the record's mean with one frame's energy; returns energy + 16.
std::int16_t ss_update_meanEn(std::int16_t energy, FrameEnergy& record);

}  // namespace asr
