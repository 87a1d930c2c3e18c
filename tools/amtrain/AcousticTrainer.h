#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "amtrain/DiagonalMixture.h"
#include "amtrain/MeanCompensation.h"
#include "amtrain/TrainingCorpus.h"

namespace amtrain {

struct TrainingOptions {
  int components = 8;          // largest component count of a phone or silence state
  int rounds = 8;              // alignment and re-estimation rounds after the flat start
  int compensatedRounds = 3;   // then rounds fitted to the recogniser's compensation
  // The smallest variance as a share of its coefficient's variance over all frames. The largest
  // variance is twice that variance, so the largest inverse variance of a coefficient is at most
  // 2 / varianceFloor times its smallest: at most 128, which the 8-bit packing holds (see
  // DiagonalMixture::setLimits), for a floor of 0.016 and more.
  double varianceFloor = 0.05;
  int threads = 4;
};

// Context-independent phone HMMs (three emitting states, left to right) and a three-state
// silence, trained by flat start and Viterbi re-estimation: every round aligns each utterance
// (optional silence, its phones, optional silence) with the current models and re-estimates each
// state from its frames, doubling the component counts until the target. The one-state filler
// is not trained on its own: its density pools the phones' and the silence's components.
class AcousticTrainer {
 public:
  static constexpr int kStates = 3;

  // `phoneNames`: the language's phone list; `fillerPhone`: the index of its filler phone.
  AcousticTrainer(std::vector<std::string> phoneNames, int fillerPhone, int dim, TrainingOptions options);

  void train(const TrainingCorpus& corpus, std::ostream& log);
  // Rounds of training for the recogniser's compensation (MeanCompensation): each recording is
  // aligned with the models as compensated for its own noise, and every component's mean becomes
  // the one whose compensated forms fit its frames best, its variance the frames' spread around
  // them. The models then hold the means the recogniser expects; score a recording with
  // compensatedFor(recording) from then on.
  // With `use`, only the recordings it marks count.
  void fitToCompensation(const TrainingCorpus& corpus, int rounds, std::ostream& log,
                         const std::vector<char>* use = nullptr);
  // These models with every mean compensated for the recording's noise, as the recogniser
  // compensates them before it searches the recording.
  AcousticTrainer compensatedFor(const FeatureSequence& features) const;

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
  // The heaviest components of each phone and silence state that the filler pools (the
  // components of a state are kept heaviest first).
  static constexpr int kFillerComponentsPerState = 8;
  // Natural-log score of the filler density before its offset: the heaviest components of every
  // phone and silence state pooled, with their own weights, scored by the best one. The filler
  // thus shares the phones' mismatch with an unseen voice, and the sentence path beats it by how
  // well the sentence's phones in their order fit, not by how well the voice fits the models.
  double fillerScore(const std::int16_t* x) const;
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
  void limitVariances(const TrainingCorpus& corpus);
  static void fitComponent(DiagonalMixture& mixture, int k, const std::vector<std::pair<int, int>>& frames,
                           const TrainingCorpus& corpus,
                           const std::vector<MeanCompensation>& compensation);
  // A state and its best component.
  struct Assignment {
    int state;
    int component;
  };
  // Each recording (those `use` marks) aligned with the models compensated for its noise: per
  // frame its state and best component; `meanScore` the mean frame log-likelihood.
  std::vector<std::vector<Assignment>> alignCompensated(const TrainingCorpus& corpus, const std::vector<char>* use,
                                                        double& meanScore) const;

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
