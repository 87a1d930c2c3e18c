// The parameter record of a recogniser instance (RecoSI_getparams fills it,
// RecoSI_setparams applies it).
#pragma once

#include <array>
#include <cstdint>

namespace asr {

struct RecoParams {
  std::int16_t prune = -3;
  std::int16_t transitionWeight = 0;
  std::array<std::int16_t, 5> sad{10, 50, 5, 35, 0};
  std::array<std::int16_t, 7> jac{80, -667, 50, 19660, 26214, 9830, 4};
  std::int16_t sbc = 0;
  std::array<std::int16_t, 2> volumeRange{1024, 28000};
  std::array<std::int16_t, 2> gaussSel{};
  std::array<std::int16_t, 8> orm{};
  std::array<std::int16_t, 2> ss{};
  std::int16_t realTimeGuardTh = 0;
  std::int16_t realTimeGuard = 0;
  std::array<std::int16_t, 2> cm{-90, 20};  // adaptation threshold, N-best threshold
  std::array<std::int32_t, 5> audio{8000, 100, 20000, 10, 20};
  std::int16_t nbest = 0;
};

}  // namespace asr
