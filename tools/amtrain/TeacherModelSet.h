#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "amtrain/AcousticTrainer.h"
#include "amtrain/TeacherMapping.h"
#include "amtrain/TeacherModel.h"

namespace amtrain {

// Our context-independent phone and silence models formed from the teacher's: each state from
// the teacher's senone of that phone and state, its components the products of the heaviest
// codewords of the cepstrum stream and of the delta stream (the accelerations, which our features
// lack, are left out), weights multiplied, the heaviest `components` kept, mapped into our
// features. The filler pools them as it pools trained states.
class TeacherModelSet {
 public:
  // Phone names map: one "OURS TEACHER" pair a line ("sil" for our silence); throws
  // std::runtime_error for an unreadable file or a teacher phone the model lacks.
  static std::map<std::string, std::string> readPhoneMap(const std::string& path, const TeacherModel& teacher);

  // Codeword weights of a state: [stream][codeword], each stream's summing to one.
  using Weights = std::vector<std::vector<double>>;
  // The codeword weights of the senones (their numbers in the teacher) averaged by their shares; one
  // senone with share 1 gives its own weights.
  static Weights weights(const TeacherModel& teacher, const std::map<int, double>& shares);
  // A state of ours from codeword weights over the codebooks of the teacher's phone: the heaviest
  // `components` products of a cepstrum and a delta codeword, mapped, their weights normalised.
  static std::vector<DiagonalMixture::Component> mixture(const TeacherModel& teacher, const TeacherMapping& mapping,
                                                         int phone, const Weights& weights, int components);

  // `trainer`: context-independent, its variance limits set; every phone of the map (and the
  // silence) gets its states. Returns how many phones were formed.
  static int form(AcousticTrainer& trainer, const TeacherModel& teacher, const TeacherMapping& mapping,
                  const std::map<std::string, std::string>& phoneMap, int components);

  // The per-phone distance between the mean of our features on the frames `aligner` assigns to
  // each phone and each model's mean there (the component-weighted means of its three states, as
  // the recogniser compensates them for each recording's noise), in standard deviations of each coefficient over all frames, root mean square over the
  // coefficients; one line per phone, then the frame-weighted average per model.
  static void comparePhoneMeans(const std::vector<std::pair<std::string, const AcousticTrainer*>>& models,
                                const AcousticTrainer& aligner, const TrainingCorpus& corpus, int threads,
                                std::ostream& log);
};

}  // namespace amtrain
