/*
 * Turns a frame's power spectrum into a log energy and keeps a running mean of such energies in a
 * record the caller owns. ss_update_meanEn reads frameCount but does not advance it, so the caller
 * has to count frames for the warm-up to end.
 */
#include "engines/recogniser/asr/FrameEnergy.h"

#include <algorithm>

#include "engines/recogniser/asr/FixedLog.h"
#include "engines/recogniser/asr/FrontEndTables.h"

namespace asr {

std::int16_t ss_est_frmEn(int count, const std::int16_t* powerSpectrum, int exponent) {
  const std::int16_t peak = *std::max_element(powerSpectrum, powerSpectrum + count);
  return peak > 0 ? log_polyfit(peak, exponent) : std::int16_t{-3401};
}

std::int16_t ss_frameEn(std::int16_t energy) { return static_cast<std::int16_t>(energy + 16); }

std::int16_t ss_update_meanEn(std::int16_t energy, FrameEnergy& record) {
  const std::int16_t frameEnergy = ss_frameEn(energy);
  const bool warmingUp = record.frameCount < 10;
  record.currentWeight = warmingUp ? kCoef1DownTo1Over10[std::max<int>(record.frameCount, 0)] : 31785;
  const std::int32_t rise = frameEnergy - record.mean;
  // After the warm-up a rise of 640 or more leaves the mean alone: a mean of 5000 follows a
  // frameEnergy of 5639 but ignores 5640.
  if (rise < 640 || warmingUp) {
    const std::uint16_t weight = (frameEnergy < record.mean || warmingUp) ? record.currentWeight : record.riseWeight;
    record.mean = static_cast<std::int16_t>(record.mean + q15_x(weight, rise));
    record.mean = std::max<std::int16_t>(record.mean, 2560);
  }
  if (record.frameCount == 9) record.tenFrameMean = record.mean;
  return frameEnergy;
}

}  // namespace asr
