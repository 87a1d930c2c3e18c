#include "amtrain/TeacherMapping.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "amtrain/TeacherModel.h"
#include "engines/recogniser/asr/FeatureFrontEnd.h"

namespace amtrain {
namespace {

constexpr int kTeacherBands = 25;
constexpr double kTeacherLowHz = 130;
constexpr double kTeacherHighHz = 6800;
constexpr double kTeacherLifter = 22;
constexpr int kOurBands = 20;
constexpr int kOurLinearBands = 11;  // our centres: evenly to 1000 Hz, then geometric to 4000 Hz
constexpr double kOurLogUnit = 512 / std::numbers::ln10;  // 512 log10 units per natural-log unit
constexpr double kFrameRatio = 2;  // our frames are twice as long as the teacher's

double mel(double hz) { return 2595 * std::log10(1 + hz / 700); }

std::vector<double> ourCentres() {  // in mel
  std::vector<double> c;
  const int steps = kOurBands - kOurLinearBands + 1;
  for (int j = 0; j < kOurBands; ++j) {
    const double hz = j < kOurLinearBands ? (j + 1) * 1000.0 / kOurLinearBands
                                          : 1000.0 * std::pow(4.0, static_cast<double>(j - kOurLinearBands + 1) / steps);
    c.push_back(mel(hz));
  }
  return c;
}

// Our band j's log energy from the teacher's cepstra: weights of the 13 coefficients. The inverse
// of its orthonormal DCT-II is a cosine series over its band index, evaluated at the place of our
// band's centre on its scale (centres evenly spaced in mel), the first band's below its first.
std::vector<std::vector<double>> bandsFromTeacher() {
  const double low = mel(kTeacherLowHz);
  const double step = (mel(kTeacherHighHz) - low) / (kTeacherBands + 1);
  std::vector<std::vector<double>> out;
  for (double m : ourCentres()) {
    const double x = std::clamp((m - low) / step - 1, 0.0, kTeacherBands - 1.0);
    std::vector<double> row;
    for (int i = 0; i < TeacherModel::kStreamLength; ++i) {
      const double norm = std::sqrt((i == 0 ? 1.0 : 2.0) / kTeacherBands);
      const double lifter = 1 + kTeacherLifter / 2 * std::sin(std::numbers::pi * i / kTeacherLifter);
      row.push_back(kOurLogUnit * norm * std::cos(std::numbers::pi * i * (x + 0.5) / kTeacherBands) / lifter);
    }
    out.push_back(row);
  }
  return out;
}

}  // namespace

TeacherMapping::TeacherMapping(int staticCount, std::vector<double> offset) : offset_(std::move(offset)) {
  asr::FrontEndSettings settings;
  asr::dim_p2_init(staticCount, settings);
  const auto bands = bandsFromTeacher();
  for (int i = 0; i < staticCount; ++i) {
    // our cepstrum i = sum over bands of cosRow * logMel / 2^(scale + 13), as the front end sums it
    std::vector<double> row(TeacherModel::kStreamLength, 0.0);
    for (int j = 0; j < settings.filterCount; ++j) {
      const double w = settings.cosRows[i][j] / std::ldexp(1.0, settings.scale[i] + 13);
      for (std::size_t k = 0; k < row.size(); ++k) row[k] += w * bands[j][k];
    }
    map_.push_back(row);
    // ours: 0.1 * sum_j j (c[t+j] - c[t-j]) shifted by the static and delta exponents, = 2^shift
    // per frame of slope; the teacher's: c[t+2] - c[t-2] = 4 of its frames = 2 of ours.
    deltaFactor_.push_back(std::ldexp(1.0, settings.scale[i] - settings.scale[staticCount + i]) / kFrameRatio);
  }
  offset_.resize(static_cast<std::size_t>(staticCount), 0.0);
}

TeacherMapping TeacherMapping::unchanged(int staticCount, std::vector<double> offset) {
  TeacherMapping m(staticCount, std::move(offset));
  for (std::size_t i = 0; i < m.map_.size(); ++i) {
    std::fill(m.map_[i].begin(), m.map_[i].end(), 0.0);
    m.map_[i][i] = 1;
    m.deltaFactor_[i] = 1;
  }
  return m;
}

std::vector<double> TeacherMapping::mean(const std::vector<double>& cepstra, const std::vector<double>& deltas) const {
  const std::size_t n = map_.size();
  std::vector<double> out(2 * n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < map_[i].size(); ++k) {
      out[i] += map_[i][k] * cepstra[k];
      out[n + i] += deltaFactor_[i] * map_[i][k] * deltas[k];
    }
    out[i] += offset_[i];
  }
  return out;
}

std::vector<double> TeacherMapping::variance(const std::vector<double>& cepstra,
                                             const std::vector<double>& deltas) const {
  const std::size_t n = map_.size();
  std::vector<double> out(2 * n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < map_[i].size(); ++k) {
      const double a = map_[i][k];
      out[i] += a * a * cepstra[k];
      out[n + i] += deltaFactor_[i] * deltaFactor_[i] * a * a * deltas[k];
    }
  }
  return out;
}

std::vector<double> TeacherMapping::recordingMean(const TrainingCorpus& corpus, int staticCount) {
  std::vector<double> sum(static_cast<std::size_t>(staticCount), 0.0);
  int recordings = 0;
  for (const auto& u : corpus.utterances()) {
    const int frames = u.features.frames();
    if (frames == 0 || u.pronunciation.empty()) continue;
    for (int t = 0; t < frames; ++t) {
      for (int i = 0; i < staticCount; ++i) sum[static_cast<std::size_t>(i)] += u.features.frame(t)[i] / static_cast<double>(frames);
    }
    ++recordings;
  }
  for (double& v : sum) v /= std::max(1, recordings);
  return sum;
}

}  // namespace amtrain
