#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "amtrain/ContextTrees.h"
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
  // Tied states of phones in context per set (ContextTrees); 0 keeps the phones context-independent.
  int contextLeaves = 0;
  int leafComponents = 8;       // largest component count of a tied state
  int contextRounds = 2;        // rounds of the tied states once they have all their components
  double minLeafFrames = 100;   // the fewest frames a tied state is grown from
  // Frames' worth of weight the models' own means and variances keep in the compensated rounds
  // (0: the frames alone decide): models taken from elsewhere are adapted, not replaced.
  double priorFrames = 0;
  // How much the teacher's state posteriors (TrainingCorpus::Utterance::teacherLog) weigh in every
  // alignment: each state's log-likelihood at a frame gains this times the log of the teacher's
  // posterior of it there (0: the teacher is not heard; large: its most likely path).
  double teacherWeight = 0;
};

// Context-independent phone HMMs (three emitting states, left to right) and a three-state
// silence, trained by flat start and Viterbi re-estimation: every round aligns each utterance
// (optional silence, its phones, optional silence) with the current models and re-estimates each
// state from its frames, doubling the component counts until the target. The one-state filler
// is not trained on its own: its density pools the phones' and the silence's components.
// With context leaves, the phones' states are then tied by context trees grown on that
// alignment, and the tied states replace them in every alignment.
class AcousticTrainer {
 public:
  static constexpr int kStates = 3;

  // `phoneNames`: the language's phone list; `fillerPhone`: the index of its filler phone.
  AcousticTrainer(std::vector<std::string> phoneNames, int fillerPhone, int dim, TrainingOptions options);

  void train(const TrainingCorpus& corpus, std::ostream& log);
  // Sets the variance limits from the corpus's spread of each coefficient (see
  // TrainingOptions::varianceFloor); train() starts with it.
  void limitVariances(const TrainingCorpus& corpus);
  // Gives state k of model m these components (within the variance limits), for models formed
  // elsewhere; the trainer's options and transitions stay.
  void setState(int model, int k, std::vector<DiagonalMixture::Component> components);
  // The same for tied state `leaf` of the context trees.
  void setLeaf(int leaf, std::vector<DiagonalMixture::Component> components);
  // Frames of a phone state by its context (left, right), as the context trees ask it.
  using ContextFrames = std::map<std::pair<int, int>, double>;
  // Grows the context trees (TrainingOptions::contextLeaves) on an alignment of the corpus with
  // the current models, as train() does after its rounds, each tied state one Gaussian of its
  // frames; with `frames`, each phone state's ([phone * kStates + k]) frame count per context.
  void growContextTrees(const TrainingCorpus& corpus, std::ostream& log, std::vector<ContextFrames>* frames = nullptr);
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
  // With `only`, just the states an alignment with those phones visits are compensated.
  AcousticTrainer compensatedFor(const FeatureSequence& features, const PhoneSequence* only = nullptr) const;

  // The best path score (natural log) of the recording through optional silence, the phones and
  // optional silence, with the state of each frame when `states` is given; -infinity when the
  // recording is shorter than its phones. With a non-empty `guide` (TrainingCorpus::Utterance),
  // each frame keeps to the phone the guide names there or at a neighbouring frame, unless no
  // path does.
  // With `teacher` (TrainingCorpus::Utterance::teacherLog) and a teacher weight, each state's
  // emissions lean towards the states the teacher found likely.
  double align(const FeatureSequence& features, const PhoneSequence& phones, std::vector<int>* states,
               const std::vector<int>* guide = nullptr, const std::vector<float>* teacher = nullptr) const;
  // Per frame t and position p of the recording's state sequence (optional silence, three states a
  // phone, optional silence), at [t * positions + p], the natural log of the posterior of being
  // there given the whole recording (forward and backward through the same paths as align),
  // no lower than kLowestLogPosterior; empty when the recording is shorter than its phones.
  std::vector<float> statePosteriors(const FeatureSequence& features, const PhoneSequence& phones) const;
  static constexpr float kLowestLogPosterior = -30.0F;

  // Model m is phone m of the list, or the silence for m == phone count; state k of model m.
  // With context trees, the tied states follow as states stateCount() - leafCount() and after.
  int modelCount() const { return static_cast<int>(phoneNames_.size()) + 1; }
  int silenceModel() const { return static_cast<int>(phoneNames_.size()); }
  int fillerPhone() const { return fillerPhone_; }
  int emittingStates(int model) const { return model == fillerPhone_ ? 1 : kStates; }
  const DiagonalMixture& state(int model, int k) const { return states_[index(model, k)]; }
  const DiagonalMixture& stateAt(int s) const { return states_[static_cast<std::size_t>(s)]; }
  int stateCount() const { return static_cast<int>(states_.size()); }
  const ContextTrees& contextTrees() const { return trees_; }
  // The first tied state; stateCount() without context trees.
  int leafBase() const { return modelCount() * kStates; }
  // The heaviest components of each phone and silence state that the filler pools (the
  // components of a state are kept heaviest first), and of each tied state.
  static constexpr int kFillerComponentsPerState = 8;
  static constexpr int kFillerComponentsPerLeaf = 1;
  struct Pooled {
    int state;
    int components;
  };
  // Whether a state is part of the model set: without context trees every state; with them the
  // silence and the tied states (the context-independent phone states only led to the trees).
  bool inUse(int s) const;
  // The states the filler pools and how many of their heaviest components.
  std::vector<Pooled> fillerPool() const;
  // Natural-log score of the filler density before its offset: the pool's components with their
  // own weights, scored by the best one. The filler thus shares the phones' mismatch with an
  // unseen voice, and the sentence path beats it by how well the sentence's phones in their
  // order fit, not by how well the voice fits the models.
  double fillerScore(const std::int16_t* x) const;
  // Natural-log probability of staying in state k of model m.
  double selfLoop(int model, int k) const { return selfLoops_[index(model, k)]; }
  const std::vector<std::string>& phoneNames() const { return phoneNames_; }
  int dim() const { return dim_; }

 private:
  static std::size_t index(int model, int k) { return static_cast<std::size_t>(model * kStates + k); }
  // Gives states_[state] these components within the variance limits.
  void assignState(std::size_t state, std::vector<DiagonalMixture::Component> components);
  // Calls `visit` for every state the filler pools with the number of its heaviest components.
  void forEachPooled(const std::function<void(int state, int components)>& visit) const;
  // The phone state whose transitions a state takes (a tied state those of its phone).
  std::size_t loopOf(int s) const;
  // A phone state in its context, as the context trees ask it.
  struct Context {
    int phoneState;
    int left;
    int right;
  };
  std::vector<int> stateSequence(const PhoneSequence& phones, std::vector<Context>* contexts = nullptr) const;
  // The best path through the state sequence: its score, and the position in `seq` of each frame;
  // kept to the guide when it has one (see align).
  double viterbi(const FeatureSequence& features, const std::vector<int>& seq, std::vector<int>* positions,
                 const std::vector<int>* guide, const std::vector<float>* teacher = nullptr) const;
  double viterbiPass(const FeatureSequence& features, const std::vector<int>& seq, std::vector<int>* positions,
                     const std::vector<int>* guide, const std::vector<float>* teacher) const;
  // Each position's log-probabilities of staying in its state and of moving on to the next.
  void transitionsOf(const std::vector<int>& seq, std::vector<double>& stayOf, std::vector<double>& advanceOf) const;
  // Each state of `seq`, once, with its log-likelihood at every frame.
  std::map<int, std::vector<double>> emissionsOf(const FeatureSequence& features, const std::vector<int>& seq) const;
  // The flat start's position in a state sequence of `states` for each frame: the recording
  // split evenly, or each phone's frames of the guide split evenly among its states.
  static std::vector<int> flatPositions(int states, int frames, const std::vector<int>& guide);
  void flatStart(const TrainingCorpus& corpus);
  double realign(const TrainingCorpus& corpus, int components);
  void reestimate(const std::vector<std::vector<const std::int16_t*>>& frames, int components);
  static void fitComponent(DiagonalMixture& mixture, int k, const std::vector<std::pair<int, int>>& frames,
                           const TrainingCorpus& corpus,
                           const std::vector<MeanCompensation>& compensation, double priorFrames);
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
  ContextTrees trees_;
  std::vector<double> selfLoops_;
  std::vector<double> floor_;
  std::vector<double> ceiling_;
};

}  // namespace amtrain
