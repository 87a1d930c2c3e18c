#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "amtrain/AcousticTrainer.h"
#include "amtrain/ScoreCalibration.h"

namespace amtrain {

// Turns trained models into the "models" part of a language description (langkit's format) in
// the recogniser's units: int16 means in feature units, inverse variances 2^31 / variance, Q6
// natural-log mixture weights and transitions, and Gaussian constants 64 * sum ln(2 pi variance)
// less twice the calibrated score shift, so that a component scores
// 64 * (its natural-log likelihood) + shift. The filler's weights carry the calibrated offset.
// Pdf type 0; monophone mode, or tree mode (questions and context trees) when the models have
// context trees.
class ModelSetExport {
 public:
  // `sets`: one trained model per parallel set (at least one); the transitions and the silence
  // are the first set's, the filler pools the components of every set.
  static nlohmann::ordered_json models(const std::vector<AcousticTrainer>& sets, const Calibration& calibration);
  // Writes OUT_DIR/english-models.json (the models part, with `comment`) and
  // OUT_DIR/english-language.json (the language part and the comment of `languageDescription`,
  // models by reference). Throws std::runtime_error.
  static void write(const std::vector<AcousticTrainer>& sets, const Calibration& calibration,
                    const std::string& languageDescription, const std::string& outFolder, const std::string& comment);
  // The same for a "models" part made already.
  static void write(const nlohmann::ordered_json& models, const std::string& languageDescription,
                    const std::string& outFolder, const std::string& comment);
  // A JSON file (a language description or a models file). Throws std::runtime_error when it cannot be
  // read.
  static nlohmann::ordered_json readJson(const std::filesystem::path& path);
  // The mean of every mean vector (the compensation's one mean class), rounded.
  static std::vector<int> centroid(const nlohmann::ordered_json& means, int dim);
};

}  // namespace amtrain
