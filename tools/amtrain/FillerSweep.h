#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "amtrain/Evaluation.h"

namespace amtrain {

// The filler strength as rows of the evaluation: the model set of a language description is
// written again with its filler's weights (the density of more than 40 components) shifted by
// each of several amounts, each is evaluated on the same cases under the application's recording
// names, and one row per shift gives the chosen rows' rates. A shift of 0 is the model set as it
// is; a higher shift is a stronger filler (more refused, fewer accepted).
class FillerSweep {
 public:
  struct Setting {
    std::string dataFolder;           // holds the language folder whose dictionary is used
    std::string language;             // its name
    std::string languageDescription;  // english-language.json, its models file beside it
    std::string workFolder;           // scratch space, left to the caller to remove
  };

  // Throws std::runtime_error for a description without models or a filler.
  static void run(const Setting& setting, const std::vector<Evaluation::Case>& cases, const std::vector<int>& shifts,
                  const std::vector<std::string>& rows, std::ostream& out);
  // The models file with the filler's weights shifted (clamped to the weights' range).
  static std::string shiftedModels(const std::string& modelsJson, int shift);
  // The same on a "models" part, in place.
  static void shiftFiller(nlohmann::ordered_json& models, int shift);
};

}  // namespace amtrain
