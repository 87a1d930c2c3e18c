#pragma once

#include <string>
#include <vector>

#include "amtrain/FeatureReader.h"

namespace amtrain {

// Recordings with their transcripts, turned into the recogniser's features and the phone
// sequences of the language's dictionary.
class TrainingCorpus {
 public:
  struct Utterance {
    std::string wav;
    std::string text;
    std::vector<int> phones;  // indexes into the language's phone list
    FeatureSequence features;
  };

  // `list`: one recording a line, "PATH<TAB>TRANSCRIPT". Pronunciations come from the language
  // folder `dataFolder`/`language` (its first dictionary entry, else its letter-to-sound rules).
  // Recordings the recogniser refuses, words without a pronunciation and recordings too short for
  // their phones are skipped and counted.
  static TrainingCorpus load(const std::string& list, const std::string& dataFolder, const std::string& language,
                             int staticCount, int threads);

  const std::vector<Utterance>& utterances() const { return utterances_; }
  const std::vector<std::string>& phoneNames() const { return phoneNames_; }
  int skipped() const { return skipped_; }

 private:
  std::vector<Utterance> utterances_;
  std::vector<std::string> phoneNames_;
  int skipped_ = 0;
};

}  // namespace amtrain
