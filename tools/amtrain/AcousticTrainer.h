#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "amtrain/DiagonalMixture.h"
#include "amtrain/TrainingCorpus.h"

namespace amtrain {

struct TrainingOptions {
  int components = 8;          // largest component count of a phone or silence state
  int fillerComponents = 64;   // the filler density's components (the recogniser needs more than 40)
  int rounds = 8;              // alignment and re-estimation rounds after the flat start
  int threads = 4;
};

// Context-independent phone HMMs (three emitting states, left to right), a three-state silence
// and a one-state filler density, trained by flat start and Viterbi re-estimation: every round
// aligns each utterance (optional silence, its phones, optional silence) with the current models
// and re-estimates each state from its frames, doubling the component counts until the target.
// The filler density is trained on every frame of every recording, speech or not.
class AcousticTrainer {
 public:
  static constexpr int kStates = 3;

  // `phoneNames`: the language's phone list; `fillerPhone`: the index of its filler phone.
  AcousticTrainer(std::vector<std::string> phoneNames, int fillerPhone, int dim, TrainingOptions options);

  void train(const TrainingCorpus& corpus, std::ostream& log);

  // The best path score (natural log) of the recording through optional silence, the phones and
  // optional silence, with the state of each frame when `states` is given; -infinity when the
  // recording is shorter than its phones.
  double align(const FeatureSequence& features, const std::vector<int>& phones, std::vector<int>* states) const;

  // Model m is phone m of the list, or the silence for m == phone count; state k of model m.
  int modelCount() const { return static_cast<int>(phoneNames_.size()) + 1; }
  int silenceModel() const { return static_cast<int>(phoneNames_.size()); }
  int fillerPhone() const { return fillerPhone_; }
  int emittingStates(int model) const { return model == fillerPhone_ ? 1 : kStates; }
  const DiagonalMixture& state(int model, int k) const { return states_[index(model, k)]; }
  // Natural-log probability of staying in state k of model m.
  double selfLoop(int model, int k) const { return selfLoops_[index(model, k)]; }
  const std::vector<std::string>& phoneNames() const { return phoneNames_; }
  int dim() const { return dim_; }

 private:
  static std::size_t index(int model, int k) { return static_cast<std::size_t>(model * kStates + k); }
  std::vector<int> stateSequence(const std::vector<int>& phones) const;
  void flatStart(const TrainingCorpus& corpus);
  double realign(const TrainingCorpus& corpus, int round);
  void reestimate(const std::vector<std::vector<const std::int16_t*>>& frames, int components);
  void trainFiller(const TrainingCorpus& corpus, std::ostream& log);
  void limitVariances(const TrainingCorpus& corpus);

  std::vector<std::string> phoneNames_;
  int fillerPhone_;
  int dim_;
  TrainingOptions options_;
  std::vector<DiagonalMixture> states_;
  std::vector<double> selfLoops_;
  std::vector<double> floor_;
  std::vector<double> ceiling_;
};

}  // namespace amtrain
