// The two polynomial fits of the log-domain addition (pmc_log_add), and tables of every value
// they take where the addition uses them, made from the same fits when the program is compiled:
// the compensation of each mean looks its values up instead of evaluating the polynomials.
#pragma once

#include <array>
#include <cstdint>

namespace asr {

// log2(1 + 2^(d/512)) in Q9 by Horner's rule, for -5120 <= d <= 0.
constexpr std::uint16_t logAddCorrectionFit(std::int32_t d) {
  constexpr std::int32_t kCoefLog[8] = {265, 1223, 2826, 4014, 211, 1503, 4955, 7665};
  const bool near = d > -2561;
  const std::int32_t* c = near ? kCoefLog + 4 : kCoefLog;
  const std::int32_t t = near ? d + 1280 : d + 3840;
  std::int32_t p = c[0];
  for (int k = 1; k < 4; ++k) p = static_cast<std::int16_t>((p * t + c[k] * 512 + 256) >> 9);
  return static_cast<std::uint16_t>(near ? (p + 32) >> 6 : (p + 512) >> 10);
}

// 2^-(u/512) in Q15, for u >= 0.
constexpr std::uint16_t logAddShareFit(std::int32_t u) {
  constexpr std::int32_t kCoefTwoMx[3] = {5615, -21873, 32702};
  const std::int32_t f = u % 512;
  const std::int32_t q = u >> 9;
  std::int32_t v = kCoefTwoMx[0];
  for (int k = 1; k < 3; ++k) v = (v * (f * 64) + kCoefTwoMx[k] * 32768 + 16384) >> 15;
  if (q == 0) return static_cast<std::uint16_t>(v);
  if (q > 16) return 0;
  return static_cast<std::uint16_t>((v + (1 << (q - 1))) >> q);
}

class LogAddTables {
 public:
  // The addition leaves the correction out below this difference of the two logs (Q9).
  static constexpr std::int32_t kSmallestDifference = -5120;
  // A share of 0 from here on (2^-(u/512) below 2^-16).
  static constexpr std::int32_t kShareEnd = 17 * 512;

  // logAddCorrectionFit(d) for kSmallestDifference <= d <= 0.
  static std::uint16_t correction(std::int32_t d) { return kCorrections[static_cast<std::size_t>(-d)]; }
  // logAddShareFit(u) for u >= 0.
  static std::uint16_t share(std::int32_t u) { return u < kShareEnd ? kShares[static_cast<std::size_t>(u)] : 0; }

  // The tables themselves, for lookups four bytes at a time: corrections()[-d] for
  // kSmallestDifference <= d <= 0, shares()[u] for 0 <= u <= kShareEnd (0 at kShareEnd), each
  // followed by one value to spare.
  static const std::uint16_t* corrections() { return kCorrections.data(); }
  static const std::uint16_t* shares() { return kShares.data(); }

 private:
  static constexpr std::array<std::uint16_t, 2 - kSmallestDifference> kCorrections = [] {
    std::array<std::uint16_t, 2 - kSmallestDifference> t{};
    for (std::int32_t i = 0; i <= -kSmallestDifference; ++i) t[static_cast<std::size_t>(i)] = logAddCorrectionFit(-i);
    return t;
  }();
  static constexpr std::array<std::uint16_t, kShareEnd + 2> kShares = [] {
    std::array<std::uint16_t, kShareEnd + 2> t{};
    for (std::int32_t u = 0; u < kShareEnd; ++u) t[static_cast<std::size_t>(u)] = logAddShareFit(u);
    return t;
  }();
};

}  // namespace asr
