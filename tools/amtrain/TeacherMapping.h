#pragma once

#include <vector>

#include "amtrain/TrainingCorpus.h"

namespace amtrain {

// The linear map of the teacher's features (TeacherModel: 13 liftered cepstra of 25 mel bands
// 130-6800 Hz in natural-log units, deltas c[t+2] - c[t-2] at 100 frames a second, batch mean
// normalisation) into the recogniser's (10 cepstra of its 20 bands up to 4 kHz in 512 log10
// units, fixed-point scaled, and their regression deltas at 50 frames a second): undo the lifter,
// inverse DCT to the log-mel spectrum on its 25-band scale, taken at our band centres, change
// the log's unit, apply our DCT and scaling. The deltas take the same map and the ratio of the two
// regressions on a straight trajectory. Teacher means are relative to their recording's mean; the
// map adds `offset`, the mean recording mean of our cepstra (our recogniser does not normalise).
class TeacherMapping {
 public:
  TeacherMapping(int staticCount, std::vector<double> offset);
  // The teacher's first coefficients taken as ours unchanged (with the offset): the baseline the
  // map is checked against.
  static TeacherMapping unchanged(int staticCount, std::vector<double> offset);

  // Our statics then deltas (2 * staticCount values) of a teacher cepstrum and delta mean.
  std::vector<double> mean(const std::vector<double>& cepstra, const std::vector<double>& deltas) const;
  // The diagonal of A S A^T for diagonal teacher variances.
  std::vector<double> variance(const std::vector<double>& cepstra, const std::vector<double>& deltas) const;

  // The average over the corpus's recordings of each recording's mean static cepstrum.
  static std::vector<double> recordingMean(const TrainingCorpus& corpus, int staticCount);

 private:
  std::vector<std::vector<double>> map_;  // staticCount rows of 13
  std::vector<double> deltaFactor_;
  std::vector<double> offset_;
};

}  // namespace amtrain
