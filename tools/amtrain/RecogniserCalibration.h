#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "amtrain/AcousticTrainer.h"
#include "amtrain/ScoreCalibration.h"
#include "amtrain/TrainingCorpus.h"

namespace amtrain {

// Settles the filler offset with the recogniser itself: the replay of ScoreCalibration leaves out
// the search's beam, its word-end bookkeeping and the run-time noise compensation of the means, so
// its offset is only a starting point. Each candidate model set is written as a language folder
// (the dictionary of the given language folder beside it), the held-out recordings are recognised
// against their own sentence (to be accepted) and another one (to be refused), non-speech against
// a sentence, and the offset is bisected: to the strongest filler that still accepts the target
// share of the right sentences, or, without a target, to where acceptance and refusal meet.
class RecogniserCalibration {
 public:
  struct Setting {
    std::string dataFolder;           // holds the language folder whose dictionary is used
    std::string language;             // its name
    std::string languageDescription;  // whose language part the candidates are written with
    std::string workFolder;           // scratch space, left to the caller to remove
    double acceptTarget = 0;          // share of right sentences to accept (0: balance the two)
  };

  static Calibration refine(const std::vector<AcousticTrainer>& sets, Calibration start,
                            const TrainingCorpus& heldOut, const Setting& setting, std::ostream& log);
};

}  // namespace amtrain
