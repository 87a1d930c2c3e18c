#include "engines/recogniser/asr/FrontEndTables.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace asr {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBinHz = 31.25;  // 8000 Hz / 256 points

std::int16_t truncQ15(double v) { return static_cast<std::int16_t>(std::trunc(32767.0 * v)); }

// A value computed in floating point that should be an exact multiple of
// 1/16384 may land a hair either side of it; snap those before truncating.
std::int16_t truncQ14(double v) {
  const double scaled = v * 16384.0;
  const double nearest = std::round(scaled);
  return static_cast<std::int16_t>(std::abs(scaled - nearest) < 1e-6 ? nearest : std::trunc(scaled));
}

// Filter centres in FFT bins: `linear` centres evenly spaced up to 1000 Hz,
// then geometric steps up to an upper edge at 4000 Hz (entry `filters`).
std::vector<double> filterCentres(int filters, int linear) {
  std::vector<double> centres;
  const int steps = filters - linear + 1;
  for (int j = 0; j <= filters; ++j) {
    const double hz = j < linear ? (j + 1) * 1000.0 / linear
                                 : 1000.0 * std::pow(4.0, static_cast<double>(j - linear + 1) / steps);
    centres.push_back(hz / kBinHz);
  }
  return centres;
}

MelTable buildMelTable(int filters, int linear) {
  const std::vector<double> c = filterCentres(filters, linear);
  MelTable table{};
  for (int k = 0; k < 128; ++k) {
    int u = 0;
    while (u < filters && c[u] <= k) ++u;
    const double lo = u == 0 ? 0.0 : c[u - 1];
    const double fall = (c[u] - k) / (c[u] - lo);  // weight in filter u - 1
    table[k] = {static_cast<std::int16_t>(u), truncQ14(1.0 - fall), truncQ14(fall)};
  }
  return table;
}

// The shipped tables were computed in single precision; these rows carry the
// float rounding (a weight one below the exact value) and are kept verbatim.
void applyShippedRows(MelTable& table, std::initializer_list<std::pair<int, MelBin>> rows) {
  for (const auto& [bin, record] : rows) table[bin] = record;
}

template <std::size_t Rows, std::size_t Cols>
std::array<std::array<std::int16_t, Cols>, Rows> buildCosTable() {
  std::array<std::array<std::int16_t, Cols>, Rows> table{};
  for (std::size_t i = 0; i < Rows; ++i) {
    for (std::size_t j = 0; j < Cols; ++j) {
      const double exact = 32767.0 * std::cos(kPi * i * (j + 0.5) / Cols);
      double v = std::trunc(exact);
      if (std::abs(std::abs(exact) - 32767.0) < 1e-6 && i > 0) v = std::copysign(32766.0, exact);
      // Single-precision products rounded these up to the next integer.
      if (std::abs(exact) > 13447.99 && std::abs(exact) < 13448.0) v = std::copysign(13448.0, exact);
      table[i][j] = static_cast<std::int16_t>(v);
    }
  }
  return table;
}

}  // namespace

const std::array<std::int16_t, 256>& hammingWindow() {
  static const auto table = [] {
    std::array<std::int16_t, 256> t{};
    for (int k = 0; k < 256; ++k) t[k] = truncQ15(0.54 - 0.46 * std::cos(2.0 * kPi * k / 255.0));
    return t;
  }();
  return table;
}

const std::array<std::int16_t, 128>& twiddleReal() {
  static const auto table = [] {
    std::array<std::int16_t, 128> t{};
    for (int k = 0; k < 128; ++k) t[k] = truncQ15(std::cos(2.0 * kPi * k / 256.0));
    return t;
  }();
  return table;
}

const std::array<std::int16_t, 128>& twiddleImag() {
  static const auto table = [] {
    std::array<std::int16_t, 128> t{};
    for (int k = 0; k < 128; ++k) t[k] = truncQ15(-std::sin(2.0 * kPi * k / 256.0));
    t[64] = -32766;  // the shipped table's single-precision sine stayed just below 1
    return t;
  }();
  return table;
}

const MelTable& melFilter26() {
  static const MelTable table = [] {
    MelTable t = buildMelTable(26, 14);
    applyShippedRows(t, {{3, {1, 5119, 11264}}, {8, {3, 8191, 8192}}});
    return t;
  }();
  return table;
}

const MelTable& melFilter20() {
  static const MelTable table = buildMelTable(20, 11);
  return table;
}

const std::array<std::array<std::int16_t, 26>, 16>& cosXfm26() {
  static const auto table = buildCosTable<16, 26>();
  return table;
}

const std::array<std::array<std::int16_t, 20>, 10>& cosXfm20() {
  static const auto table = buildCosTable<10, 20>();
  return table;
}

}  // namespace asr
