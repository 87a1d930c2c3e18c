#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace amtrain {

// Two model sets in tree mode searched as one: the parallel sets of `first` followed by those of
// `second`, each keeping its own context trees and tied states, so that a recording is scored by
// whichever set fits it best. The second's scores are put on the first's scale: its Gaussian
// constants carry the difference of the two calibrated score shifts, and the pooled filler of
// every set keeps the first's filler offset (the second's filler components, which the filler
// pools beside the first's, are moved by the difference of the two offsets). The first's
// transitions and silence serve every set, as they serve its own parallel sets.
class SetsBeside {
 public:
  struct Calibration {
    int scoreShift = 0;
    int fillerOffset = 0;
  };
  // The calibration a models file's comment states ("... score shift N, filler offset M.", as
  // amtrain writes it); the first statement when there are several. Throws std::runtime_error.
  static Calibration fromComment(const std::string& comment);
  // The "models" parts of the two files, calibrated as given, as one "models" part. Throws
  // std::runtime_error when they differ in their features, either is not in tree mode or has no
  // filler, a question of the same name asks something else, or a constant leaves 16 bits.
  static nlohmann::ordered_json join(const nlohmann::ordered_json& first, const Calibration& firstCalibration,
                                     const nlohmann::ordered_json& second, const Calibration& secondCalibration);
};

}  // namespace amtrain
