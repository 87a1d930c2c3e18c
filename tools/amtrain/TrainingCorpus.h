#pragma once

#include <string>
#include <vector>

#include "amtrain/FeatureReader.h"

namespace amtrain {

// The phones of a transcript and where its words begin: the grammar compiler gives a phone at the
// edge of a word the word boundary as its context there.
struct PhoneSequence {
  std::vector<int> phones;       // indexes into the language's phone list
  std::vector<char> wordStarts;  // per phone: 1 when a word begins with it

  bool empty() const { return phones.empty(); }
  int size() const { return static_cast<int>(phones.size()); }
  // The context phone before and after phone i; `boundary` at the edges of its word.
  int leftOf(int i, int boundary) const;
  int rightOf(int i, int boundary) const;
};

// Recordings with their transcripts, turned into the recogniser's features and the phone
// sequences of the language's dictionary.
class TrainingCorpus {
 public:
  struct Utterance {
    std::string wav;
    std::string text;
    PhoneSequence pronunciation;
    FeatureSequence features;
    // Per frame, the position in `pronunciation` of the phone an outside aligner heard there (-1
    // before the first phone, the phone count after the last); empty: the models align it.
    std::vector<int> guide;
    // Per frame and position of the recording's state sequence (three a phone, the optional
    // silences first and last), the natural log of the teacher's posterior of that state;
    // empty: the teacher says nothing of it.
    std::vector<float> teacherLog;
  };

  // `list`: one recording a line, "PATH<TAB>TRANSCRIPT". Pronunciations come from the language
  // folder `dataFolder`/`language` (its first dictionary entry, else its letter-to-sound rules).
  // Recordings the recogniser refuses, words without a pronunciation and recordings too short for
  // their phones are skipped and counted.
  static TrainingCorpus load(const std::string& list, const std::string& dataFolder, const std::string& language,
                             int staticCount, int threads);

  const std::vector<Utterance>& utterances() const { return utterances_; }
  // The first recording after recording i (in a circle) with speech and a sentence other than
  // i's: the sentence i is paired with to be refused; none when every other sentence is i's.
  const Utterance* otherSentence(std::size_t i) const;
  const std::vector<std::string>& phoneNames() const { return phoneNames_; }
  // Gives recording i the guide guides[i] (see Utterance::guide).
  void setGuides(std::vector<std::vector<int>> guides);
  // Gives recording i the teacher's state posteriors posteriors[i] (see Utterance::teacherLog).
  void setTeacherPosteriors(std::vector<std::vector<float>> posteriors);
  int skipped() const { return skipped_; }

 private:
  std::vector<Utterance> utterances_;
  std::vector<std::string> phoneNames_;
  int skipped_ = 0;
};

}  // namespace amtrain
