#pragma once

#include <iosfwd>
#include <vector>

#include "amtrain/AcousticTrainer.h"
#include "amtrain/TrainingCorpus.h"

namespace amtrain {

// Parallel model sets, each fitted to a cluster of the training recordings: the recogniser
// searches every set of a model set at once, so a recording is scored by the set whose voices
// are nearest its own. The clusters start from the recordings' average spectral shape (k-means
// on the mean cepstrum without its energy term), then each recording moves to the set that
// aligns it best and the sets are fitted again.
class SpeakerSets {
 public:
  static std::vector<AcousticTrainer> train(const AcousticTrainer& joint, const TrainingCorpus& corpus, int sets,
                                            int rounds, int threads, std::ostream& log);
};

}  // namespace amtrain
