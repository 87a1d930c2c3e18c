// The noise added to one log mel vector of a model mean, filter by filter: the log-domain addition
// of the mean's static energy (with the channel offset) and the noise's, the result's share of
// speech as the filter's weight, and the delta energy scaled by that weight. Two forms give the
// same values: a portable one and, where engines::hasAvx2(), one that adds eight filters at once.
#pragma once

#include <cstdint>

namespace asr {

// The log-domain sum of x and y (Q9, base 2) and, in weight, x's share of it (Q15). A difference
// below LogAddTables::kSmallestDifference leaves the larger as it is, with a share of all or nothing.
std::int16_t pmc_log_add(std::int16_t x, std::int16_t y, std::uint16_t& weight);

struct NoiseAddition {
  const std::int16_t* staticIn = nullptr;  // the mean's log mel energies
  const std::int16_t* deltaIn = nullptr;   // its delta log mel energies (unread when weights is given)
  const std::int16_t* channel = nullptr;   // the channel offset
  const std::int16_t* noise = nullptr;     // the noise's log mel energies
  int filters = 0;
  std::int16_t* staticOut = nullptr;
  std::int16_t* deltaOut = nullptr;   // written when weights is nullptr
  std::uint16_t* weights = nullptr;   // each filter's share of speech instead of the deltas
};

void add_noise(const NoiseAddition& a);
void add_noise_plain(const NoiseAddition& a);
// Only where engines::hasAvx2().
void add_noise_avx2(const NoiseAddition& a);

}  // namespace asr
