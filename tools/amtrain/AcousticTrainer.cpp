/*
 * Trains hidden Markov models of phones and silence by aligning each recording's frames to a chain
 * of states and re-estimating every state's Gaussian mixture from the frames it received. The
 * phone and silence states fill states_ up to leafBase(), and tied states are appended after them;
 * stateSequence picks which of the two a phone uses. train() needs the variance limits first, then
 * an even split of the frames, then alignment rounds, and last, if asked for, the context trees
 * with rounds of their own. Work per recording runs in parallel into separate slots and is merged
 * serially. The fit to noise compensation is a separate step on models that already have
 * components.
 */
#include "amtrain/AcousticTrainer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <ostream>

#include "amtrain/FrameStatistics.h"
#include "amtrain/MeanCompensation.h"
#include "amtrain/Parallel.h"

namespace amtrain {
namespace {

// Staying and moving on start out equally likely, since advance() of this value is ln 0.5 too.
constexpr double kInitialSelfLoop = -0.693147;  // ln 0.5
// fitComponent makes one pass more than this, and the extra pass measures the variance around the
// final mean.
constexpr int kCompensationPasses = 4;  // mean updates towards the compensated fit
// The variance ceiling as a share of each coefficient's variance over all frames (the floor is
// TrainingOptions::varianceFloor).
constexpr double kCeilingShare = 2.0;
// Marks an impossible path. Adding finite scores leaves it unchanged, so a barred state stays
// barred along the whole path.
constexpr double kNegativeInfinity = -std::numeric_limits<double>::infinity();

// Turns the log probability of staying into that of leaving: ln 0.95 gives ln 0.05, about -3.0.
// The floor of 1e-6 keeps the logarithm finite when staying is nearly certain.
double advance(double selfLoop) { return std::log(std::max(1e-6, 1.0 - std::exp(selfLoop))); }

// A state's emissions with -infinity at the frames where neither the guide nor its neighbouring
// frames name the state's phone position (-1 the leading silence, the phone count the trailing).
std::vector<double> barredOffGuide(const std::vector<double>& emissions, const std::vector<int>& guide, int position) {
  std::vector<double> out(emissions.size(), kNegativeInfinity);
  const int T = static_cast<int>(out.size());
  for (int t = 0; t < T; ++t) {
    // The window reaches one frame to each side, clipped at the ends, so a boundary may shift by a
    // frame. With the guide 0 0 1 1, position 0 is open at frames 0 to 2 and position 1 at frames
    // 1 to 3.
    for (int u = std::max(0, t - 1); u <= std::min(T - 1, t + 1); ++u) {
      if (guide[static_cast<std::size_t>(u)] == position) {
        out[static_cast<std::size_t>(t)] = emissions[static_cast<std::size_t>(t)];
        break;
      }
    }
  }
  return out;
}

}  // namespace

AcousticTrainer::AcousticTrainer(std::vector<std::string> phoneNames, int fillerPhone, int dim,
                                 TrainingOptions options)
    : phoneNames_(std::move(phoneNames)), fillerPhone_(fillerPhone), dim_(dim), options_(options) {
  // The filler phone gets its three slots like any other phone, which keeps index(model, k) a
  // plain product. With 40 phones there are 123 states, and the silence has 120 to 122.
  states_.assign(static_cast<std::size_t>(modelCount() * kStates), DiagonalMixture(dim_));
  // This vector keeps its size when tied states are appended later, so it must be read through
  // loopOf for a state that may be tied.
  selfLoops_.assign(states_.size(), kInitialSelfLoop);
}

std::size_t AcousticTrainer::loopOf(int s) const {
  return s < leafBase() ? static_cast<std::size_t>(s) : static_cast<std::size_t>(trees_.phoneStateOf(s - leafBase()));
}

bool AcousticTrainer::inUse(int s) const {
  return trees_.empty() || s >= leafBase() || s / kStates == silenceModel();
}

// Lays out three positions a model: for two phones, 0 to 2 are the leading silence, 3 to 8 the
// phones and 9 to 11 the trailing silence. The aligners derive the phone from the position by
// dividing by kStates, so this layout must not change alone.
std::vector<int> AcousticTrainer::stateSequence(const PhoneSequence& phones, std::vector<Context>* contexts) const {
  std::vector<int> seq;
  const int boundary = static_cast<int>(phoneNames_.size());
  auto add = [&](int model, int left, int right) {
    for (int k = 0; k < kStates; ++k) {
      // A negative leaf means that no tied state answers for this context, and the model's own
      // state is used.
      const int leaf = trees_.leaf(model, k, left, right);
      seq.push_back(leaf >= 0 ? leafBase() + leaf : static_cast<int>(index(model, k)));
      // The context records the untied phone state even where the sequence holds a tied one,
      // because the trees are grown and asked by phone state.
      if (contexts != nullptr) contexts->push_back({static_cast<int>(index(model, k)), left, right});
    }
  };
  add(silenceModel(), boundary, boundary);
  for (int i = 0; i < phones.size(); ++i) {
    add(phones.phones[static_cast<std::size_t>(i)], phones.leftOf(i, boundary), phones.rightOf(i, boundary));
  }
  add(silenceModel(), boundary, boundary);
  return seq;
}

double AcousticTrainer::align(const FeatureSequence& features, const PhoneSequence& phones,
                              std::vector<int>* states, const std::vector<int>* guide,
                              const std::vector<float>* teacher) const {
  const std::vector<int> seq = stateSequence(phones);
  std::vector<int> positions;
  const double best = viterbi(features, seq, states != nullptr ? &positions : nullptr, guide, teacher);
  if (states != nullptr) {
    // Clearing first means that a failed alignment leaves an empty path. realign and
    // alignCompensated rely on that to leave out the recording and its infinite score.
    states->clear();
    for (int p : positions) states->push_back(seq[static_cast<std::size_t>(p)]);
  }
  return best;
}

double AcousticTrainer::viterbi(const FeatureSequence& features, const std::vector<int>& seq,
                                std::vector<int>* positions, const std::vector<int>* guide,
                                const std::vector<float>* teacher) const {
  // A guide whose length differs from the frame count, such as an empty one, is ignored.
  const bool guided = guide != nullptr && static_cast<int>(guide->size()) == features.frames();
  if (guided) {
    const double best = viterbiPass(features, seq, positions, guide, teacher);
    // A guide can leave no complete path, for example when it gives a phone too few frames. The
    // pass is then repeated without it, so a poor guide does not lose the recording.
    if (best > kNegativeInfinity) return best;
  }
  return viterbiPass(features, seq, positions, nullptr, teacher);
}

std::map<int, std::vector<double>> AcousticTrainer::emissionsOf(const FeatureSequence& features,
                                                               const std::vector<int>& seq) const {
  const int T = features.frames();
  std::map<int, std::vector<double>> byState;
  for (int s : seq) {
    auto& e = byState[s];
    // A state can stand at several positions, as the silence does at both ends. It is scored the
    // first time and skipped afterwards.
    if (!e.empty()) continue;
    e.resize(static_cast<std::size_t>(T));
    for (int t = 0; t < T; ++t) e[static_cast<std::size_t>(t)] = states_[static_cast<std::size_t>(s)].score(features.frame(t));
  }
  return byState;
}

void AcousticTrainer::transitionsOf(const std::vector<int>& seq, std::vector<double>& stayOf,
                                    std::vector<double>& advanceOf) const {
  for (int s : seq) {
    // The values are appended, so both vectors must come in empty to stay in step with the
    // positions of seq.
    stayOf.push_back(selfLoops_[loopOf(s)]);
    advanceOf.push_back(advance(stayOf.back()));
  }
}

double AcousticTrainer::viterbiPass(const FeatureSequence& features, const std::vector<int>& seq,
                                    std::vector<int>* positions, const std::vector<int>* guide,
                                    const std::vector<float>* teacher) const {
  const int S = static_cast<int>(seq.size());
  const int T = features.frames();
  // No position can be skipped except the two silences, so each phone state needs a frame of its
  // own. Two phones give 12 positions and need at least 6 frames.
  if (T < S - 2 * kStates) return kNegativeInfinity;
  std::map<int, std::vector<double>> emissions = emissionsOf(features, seq);
  std::vector<const std::vector<double>*> emission;
  std::vector<std::vector<double>> kept;  // with a guide: each position's emissions, barred off its phone's frames
  // The emission list points into kept, and a reallocation during the loop would leave those
  // pointers dangling. The pointers into the map need no such care, as map nodes do not move.
  kept.reserve(seq.size());
  std::vector<double> stayOf, advanceOf;
  transitionsOf(seq, stayOf, advanceOf);
  for (std::size_t p = 0; p < seq.size(); ++p) {
    emission.push_back(&emissions[seq[p]]);
    if (guide != nullptr) {
      // Positions 0 to 2 give -1, 3 to 5 give 0 and the trailing silence gives the phone count,
      // which are the values the guide uses.
      kept.push_back(barredOffGuide(*emission.back(), *guide, static_cast<int>(p) / kStates - 1));
      emission.back() = &kept.back();
    }
  }
  // with the teacher's posteriors of this recording: each emission leans towards the states it found likely
  const bool leaning = teacher != nullptr && options_.teacherWeight > 0 &&
                       teacher->size() == static_cast<std::size_t>(T) * seq.size();
  // The teacher's values lie frame by frame, then by position, as statePosteriors returns them. A
  // vector of any other size than frames times positions is not used at all.
  auto at = [&](std::size_t s, int t) {
    const double e = (*emission[s])[static_cast<std::size_t>(t)];
    return leaning ? e + options_.teacherWeight * (*teacher)[static_cast<std::size_t>(t) * seq.size() + s] : e;
  };
  std::vector<double> prev(static_cast<std::size_t>(S), kNegativeInfinity);
  std::vector<double> cur(prev.size());
  // One flag per frame and position says whether the best path came from the position before. The
  // scores need just two rows, but the way back needs the flags of every frame.
  std::vector<std::uint8_t> moved(static_cast<std::size_t>(S) * T, 0);
  // A path begins either in the leading silence or directly in the first phone's first state. The
  // other positions stay at minus infinity and open up one per frame.
  prev[0] = at(0, 0);
  prev[kStates] = at(kStates, 0);
  for (int t = 1; t < T; ++t) {
    for (std::size_t s = 0; s < prev.size(); ++s) {
      const double stay = prev[s] + stayOf[s];
      // Moving on costs the transition of the position being left, hence the index s - 1 for both
      // terms.
      const double come = s > 0 ? prev[s - 1] + advanceOf[s - 1] : kNegativeInfinity;
      // On a tie the path stays. This also covers two impossible predecessors, which leave the
      // flag at 0.
      moved[static_cast<std::size_t>(t) * S + s] = come > stay ? 1 : 0;
      cur[s] = std::max(stay, come) + at(s, t);
    }
    std::swap(prev, cur);
  }
  // The path may end in the last state of the trailing silence or of the last phone, which lies
  // kStates positions earlier. A tie goes to the silence.
  int s = prev[static_cast<std::size_t>(S - 1)] >= prev[static_cast<std::size_t>(S - 1 - kStates)] ? S - 1
                                                                                                    : S - 1 - kStates;
  const double best = prev[static_cast<std::size_t>(s)];
  if (positions != nullptr && best > kNegativeInfinity) {
    positions->assign(static_cast<std::size_t>(T), 0);
    // Walks back from the chosen end. The flag at frame t tells how the position at t was reached,
    // so the position is stored before it is lowered for frame t - 1.
    for (int t = T - 1; t >= 0; --t) {
      (*positions)[static_cast<std::size_t>(t)] = s;
      if (t > 0 && moved[static_cast<std::size_t>(t) * S + s] != 0) --s;
    }
  }
  return best;
}

std::vector<float> AcousticTrainer::statePosteriors(const FeatureSequence& features, const PhoneSequence& phones) const {
  const std::vector<int> seq = stateSequence(phones);
  const std::size_t S = seq.size();
  const std::size_t T = static_cast<std::size_t>(features.frames());
  // The same least length as in viterbiPass, written as an addition because these sizes are
  // unsigned and S - 2 * kStates must not be compared with a wrapped value.
  if (T == 0 || T + 2 * kStates < S) return {};
  auto emissions = emissionsOf(features, seq);
  std::vector<const std::vector<double>*> emission;
  std::vector<double> stayOf, advanceOf;
  transitionsOf(seq, stayOf, advanceOf);
  for (int s : seq) emission.push_back(&emissions[s]);
  // Adds two probabilities given as logarithms, with the larger one factored out so that the
  // exponential cannot overflow: ln 0.5 and ln 0.25 give ln 0.75. The test for minus infinity
  // avoids subtracting two infinities, which would give NaN.
  auto sum = [](double a, double b) {
    if (a < b) std::swap(a, b);
    return b == kNegativeInfinity ? a : a + std::log1p(std::exp(b - a));
  };
  // forward: the path may start in the leading silence or the first phone
  std::vector<double> alpha(T * S, kNegativeInfinity);
  // The forward scores include the emission of their own frame and the backward scores do not, so
  // their sum counts each emission once.
  alpha[0] = (*emission[0])[0];
  alpha[kStates] = (*emission[kStates])[0];
  for (std::size_t t = 1; t < T; ++t) {
    for (std::size_t s = 0; s < S; ++s) {
      const double stay = alpha[(t - 1) * S + s] + stayOf[s];
      const double come = s > 0 ? alpha[(t - 1) * S + s - 1] + advanceOf[s - 1] : kNegativeInfinity;
      alpha[t * S + s] = sum(stay, come) + (*emission[s])[t];
    }
  }
  // backward: it ends in the trailing silence or the last phone
  std::vector<double> beta(T * S, kNegativeInfinity);
  // Both permitted ends start at ln 1, matching the two ends summed in total. Every other last
  // position stays impossible.
  beta[(T - 1) * S + S - 1] = 0;
  beta[(T - 1) * S + S - 1 - kStates] = 0;
  // The decrement in the condition makes t run from T - 2 down to 0 without an unsigned index
  // passing below zero. With a single frame the body never runs.
  for (std::size_t t = T - 1; t-- > 0;) {
    for (std::size_t s = 0; s < S; ++s) {
      const double stay = stayOf[s] + (*emission[s])[t + 1] + beta[(t + 1) * S + s];
      const double go = s + 1 < S ? advanceOf[s] + (*emission[s + 1])[t + 1] + beta[(t + 1) * S + s + 1] : kNegativeInfinity;
      beta[t * S + s] = sum(stay, go);
    }
  }
  const double total = sum(alpha[(T - 1) * S + S - 1], alpha[(T - 1) * S + S - 1 - kStates]);
  // No path reaches a permitted end, so there is nothing to normalise by, and the subtraction
  // below would give NaN.
  if (total == kNegativeInfinity) return {};
  std::vector<float> out(T * S);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Dividing by the total, here a subtraction, turns the score of the paths through this cell
    // into a posterior. The lower bound replaces minus infinity, so that a teacher weight makes
    // such a state unlikely in a later alignment but never impossible.
    out[i] = static_cast<float>(std::max<double>(kLowestLogPosterior, alpha[i] + beta[i] - total));
  }
  return out;
}

void AcousticTrainer::forEachPooled(const std::function<void(int state, int components)>& visit) const {
  for (int m = 0; m < modelCount(); ++m) {
    // Once there are trees, the phones are represented by their tied states below, and only the
    // silence is taken from this loop. The filler is left out because it is itself the pool.
    if (m == fillerPhone_ || (!trees_.empty() && m != silenceModel())) continue;
    for (int k = 0; k < kStates; ++k) visit(static_cast<int>(index(m, k)), kFillerComponentsPerState);
  }
  for (int leaf = 0; leaf < trees_.leafCount(); ++leaf) visit(leafBase() + leaf, kFillerComponentsPerLeaf);
}

std::vector<AcousticTrainer::Pooled> AcousticTrainer::fillerPool() const {
  std::vector<Pooled> pool;
  forEachPooled([&](int s, int components) { pool.push_back({s, components}); });
  return pool;
}

double AcousticTrainer::fillerScore(const std::int16_t* x) const {
  double best = kNegativeInfinity;
  // Uses the same visit as fillerPool, so the score and the exported pool cover the same
  // components. The limit on components picks the heaviest ones only while the states are sorted
  // heaviest first.
  forEachPooled([&](int s, int components) { best = std::max(best, stateAt(s).score(x, nullptr, components)); });
  return best;
}

void AcousticTrainer::limitVariances(const TrainingCorpus& corpus) {
  FrameStatistics all(dim_);
  for (const auto& u : corpus.utterances()) {
    for (int t = 0; t < u.features.frames(); ++t) all.add(u.features.frame(t), dim_);
  }
  floor_.assign(static_cast<std::size_t>(dim_), 0.0);
  ceiling_.assign(floor_.size(), 0.0);
  // Without any frames both limits stay zero. Otherwise, with a floor share of 0.05, a coefficient
  // of variance 400 is held between 20 and 800.
  for (std::size_t j = 0; j < floor_.size() && all.count > 0; ++j) {
    floor_[j] = options_.varianceFloor * all.variance(j);
    ceiling_[j] = kCeilingShare * all.variance(j);
  }
  // Reaches the states that exist now. assignState and growContextTrees pass the stored limits on
  // to the mixtures they fill later.
  for (auto& s : states_) s.setLimits(floor_, ceiling_);
}

void AcousticTrainer::setState(int model, int k, std::vector<DiagonalMixture::Component> components) {
  assignState(index(model, k), std::move(components));
}

void AcousticTrainer::setLeaf(int leaf, std::vector<DiagonalMixture::Component> components) {
  assignState(static_cast<std::size_t>(leafBase() + leaf), std::move(components));
}

void AcousticTrainer::assignState(std::size_t state, std::vector<DiagonalMixture::Component> components) {
  states_[state].setLimits(floor_, ceiling_);
  states_[state].assign(std::move(components));
}

std::vector<int> AcousticTrainer::flatPositions(int states, int frames, const std::vector<int>& guide) {
  std::vector<int> out(static_cast<std::size_t>(frames));
  if (static_cast<int>(guide.size()) != frames) {  // the whole recording split evenly
    for (int t = 0; t < frames; ++t) {
      // The product is formed in 64 bits, as frames times states could overflow an int. With 12
      // states and 100 frames, frame 50 falls on position 6, and the last frame on 11.
      out[static_cast<std::size_t>(t)] = static_cast<int>(std::int64_t{t} * states / frames);
    }
    return out;
  }
  // each run of frames the guide gives one phone (or silence) split evenly among its states
  for (int start = 0; start < frames;) {
    // Finds the end of the run of equal guide values that begins at start. The run holds at least
    // one frame, so the division below is by a positive length.
    int end = start;
    while (end < frames && guide[static_cast<std::size_t>(end)] == guide[static_cast<std::size_t>(start)]) ++end;
    // Guide value -1 leads to position 0, the leading silence, and phone 0 to position 3.
    const int first = (guide[static_cast<std::size_t>(start)] + 1) * kStates;
    for (int t = start; t < end; ++t) {
      // Seven frames of phone 0 are given positions 3 3 3 4 4 5 5. The clamp keeps a guide value
      // beyond the sequence from indexing past its end.
      out[static_cast<std::size_t>(t)] = std::clamp(first + (t - start) * kStates / (end - start), 0, states - 1);
    }
    start = end;
  }
  return out;
}

void AcousticTrainer::flatStart(const TrainingCorpus& corpus) {
  std::vector<std::vector<const std::int16_t*>> frames(states_.size());
  for (const auto& u : corpus.utterances()) {
    if (u.pronunciation.empty()) continue;
    const std::vector<int> seq = stateSequence(u.pronunciation);
    const std::vector<int> positions = flatPositions(static_cast<int>(seq.size()), u.features.frames(), u.guide);
    for (std::size_t t = 0; t < positions.size(); ++t) {
      // Keeps pointers into the corpus and copies no frames, so the corpus must stay unchanged
      // until reestimate returns.
      frames[static_cast<std::size_t>(seq[static_cast<std::size_t>(positions[t])])].push_back(
          u.features.frame(static_cast<int>(t)));
    }
  }
  // One component per state is enough to begin with, and the rounds of realign split it further.
  reestimate(frames, 1);
}

double AcousticTrainer::realign(const TrainingCorpus& corpus, int components) {
  const auto& utts = corpus.utterances();
  std::vector<std::vector<int>> paths(utts.size());
  std::vector<double> scores(utts.size(), 0.0);
  // Each recording writes its own slot of paths and scores, so the threads need no lock. The
  // models are only read here and change after all alignments are done.
  parallelFor(static_cast<int>(utts.size()), options_.threads, [&](int i) {
    const auto& u = utts[static_cast<std::size_t>(i)];
    if (!u.pronunciation.empty()) {
      scores[static_cast<std::size_t>(i)] =
          align(u.features, u.pronunciation, &paths[static_cast<std::size_t>(i)], &u.guide, &u.teacherLog);
    }
  });
  std::vector<std::vector<const std::int16_t*>> frames(states_.size());
  // Counted per phone state and not per tied state, so the tied states of one phone state pool
  // their evidence for a shared self-loop.
  std::vector<double> occupancy(selfLoops_.size(), 0.0);
  std::vector<double> visits(selfLoops_.size(), 0.0);
  double total = 0;
  double count = 0;
  for (std::size_t i = 0; i < utts.size(); ++i) {
    const auto& path = paths[i];
    if (path.empty()) continue;
    total += scores[i];
    count += static_cast<double>(path.size());
    for (std::size_t t = 0; t < path.size(); ++t) {
      const auto s = static_cast<std::size_t>(path[t]);
      frames[s].push_back(utts[i].features.frame(static_cast<int>(t)));
      occupancy[loopOf(path[t])] += 1;
      // A visit begins wherever the state differs from that of the frame before, so occupancy
      // divided by visits is the mean stay in frames.
      if (t == 0 || path[t - 1] != path[t]) visits[loopOf(path[t])] += 1;
    }
  }
  for (std::size_t s = 0; s < selfLoops_.size(); ++s) {
    // Ten frames in four visits give a staying probability of 1 - 4/10 = 0.6. The clamp keeps both
    // staying and leaving possible, and a state without visits keeps its earlier value.
    if (visits[s] > 0) selfLoops_[s] = std::log(std::clamp(1.0 - visits[s] / occupancy[s], 0.05, 0.95));
  }
  reestimate(frames, components);
  // The mean belongs to the models as they were before this round's update, so the log trails the
  // models by one round.
  return count > 0 ? total / count : 0.0;
}

void AcousticTrainer::reestimate(const std::vector<std::vector<const std::int16_t*>>& frames, int components) {
  parallelFor(static_cast<int>(states_.size()), options_.threads, [&](int s) {
    auto& mixture = states_[static_cast<std::size_t>(s)];
    const auto& own = frames[static_cast<std::size_t>(s)];
    // A state that received no frames keeps its mixture and is not emptied.
    if (own.empty()) return;
    const int now = static_cast<int>(mixture.components().size());
    // A round at most doubles the components, so that each half is fitted to frames before it is
    // split again. An empty mixture is not split but estimated directly.
    if (now > 0 && now < components) mixture.split(std::min(components, 2 * now));
    mixture.estimate(own, 2);
  });
}

void AcousticTrainer::train(const TrainingCorpus& corpus, std::ostream& log) {
  // Must come before any estimate, since the mixtures and the tree growth both use these limits.
  limitVariances(corpus);
  flatStart(corpus);
  for (int round = 1; round <= options_.rounds; ++round) {
    // Rounds 1, 2 and 3 aim at 2, 4 and 8 components, then the option caps them. The exponent is
    // held at 10 so that many rounds cannot overflow the shift.
    const double perFrame = realign(corpus, std::min(options_.components, 1 << std::min(round, 10)));
    log << "round " << round << ": mean frame log-likelihood " << perFrame << "\n" << std::flush;
  }
  if (options_.contextLeaves > 0) {
    growContextTrees(corpus, log);
    int growing = 0;  // rounds that double the components: 1, 2, 4, ... up to leafComponents
    while ((1 << growing) < options_.leafComponents) ++growing;
    // The tied states start as single Gaussians, so the first round keeps 1 component and the next
    // ones aim at 2, 4 and 8. With leafComponents 8 and contextRounds 2 this makes 3 + 1 + 2 = 6
    // rounds.
    for (int round = 1; round <= growing + 1 + options_.contextRounds; ++round) {
      const double perFrame = realign(corpus, std::min(options_.leafComponents, 1 << std::min(round - 1, 10)));
      log << "context round " << round << ": mean frame log-likelihood " << perFrame << "\n" << std::flush;
    }
  }
  // The filler pool takes the first components of a state as its heaviest, so the order must be
  // restored after the last estimate.
  for (auto& s : states_) s.heaviestFirst();
}

void AcousticTrainer::growContextTrees(const TrainingCorpus& corpus, std::ostream& log,
                                       std::vector<ContextFrames>* frameCounts) {
  const auto& utts = corpus.utterances();
  std::vector<std::vector<int>> positions(utts.size());
  std::vector<std::vector<Context>> contexts(utts.size());
  parallelFor(static_cast<int>(utts.size()), options_.threads, [&](int i) {
    const auto& u = utts[static_cast<std::size_t>(i)];
    if (u.pronunciation.empty()) return;
    const auto seq = stateSequence(u.pronunciation, &contexts[static_cast<std::size_t>(i)]);
    // Calls viterbi and not align because the position is needed: a state number alone does not
    // tell which neighbours the phone had there.
    viterbi(u.features, seq, &positions[static_cast<std::size_t>(i)], &u.guide, &u.teacherLog);
  });
  // Sized to the silence's first state, so the check on phoneState below leaves silence frames out
  // and the silence is never tied.
  std::vector<ContextTrees::ContextStatistics> statistics(index(silenceModel(), 0));
  for (std::size_t i = 0; i < utts.size(); ++i) {
    for (std::size_t t = 0; t < positions[i].size(); ++t) {
      const Context& c = contexts[i][static_cast<std::size_t>(positions[i][t])];
      if (c.phoneState < static_cast<int>(statistics.size())) {
        statistics[static_cast<std::size_t>(c.phoneState)][{c.left, c.right}].add(utts[i].features.frame(static_cast<int>(t)), dim_);
      }
    }
  }
  if (frameCounts != nullptr) {
    frameCounts->assign(statistics.size(), {});
    for (std::size_t s = 0; s < statistics.size(); ++s) {
      for (const auto& [context, frames] : statistics[s]) (*frameCounts)[s][context] = frames.count;
    }
  }
  // Replaces any earlier trees. The alignment above still used the old ones, but its contexts name
  // phone states and therefore remain valid.
  trees_ = ContextTrees(phoneNames_, kStates);
  trees_.grow(statistics, options_.contextLeaves, options_.minLeafFrames, floor_);
  std::vector<std::vector<const std::int16_t*>> frames(static_cast<std::size_t>(trees_.leafCount()));
  for (std::size_t i = 0; i < utts.size(); ++i) {
    for (std::size_t t = 0; t < positions[i].size(); ++t) {
      const Context& c = contexts[i][static_cast<std::size_t>(positions[i][t])];
      // Undoes index(): phone state 17 is state 2 of phone 5. The frames are sorted into the new
      // leaves from the same alignment, with no second search.
      const int leaf = trees_.leaf(c.phoneState / kStates, c.phoneState % kStates, c.left, c.right);
      if (leaf >= 0) frames[static_cast<std::size_t>(leaf)].push_back(utts[i].features.frame(static_cast<int>(t)));
    }
  }
  // Drops tied states left from an earlier growth while keeping the phone and silence states, so
  // that leaf 0 lands exactly at leafBase().
  states_.resize(static_cast<std::size_t>(leafBase()), DiagonalMixture(dim_));
  for (int leaf = 0; leaf < trees_.leafCount(); ++leaf) {
    DiagonalMixture mixture(dim_);
    mixture.setLimits(floor_, ceiling_);
    mixture.estimate(frames[static_cast<std::size_t>(leaf)], 2);
    states_.push_back(std::move(mixture));
  }
  log << "context trees: " << trees_.leafCount() << " tied states\n" << std::flush;
}

AcousticTrainer AcousticTrainer::compensatedFor(const FeatureSequence& features, const PhoneSequence* only) const {
  const MeanCompensation compensation(dim_ / 2, features.noise);
  // Works on a full copy, so the trainer's own uncompensated means are untouched and several
  // recordings can be compensated at once.
  AcousticTrainer out = *this;
  std::vector<char> wanted(states_.size(), only == nullptr ? 1 : 0);
  if (only != nullptr) {
    // Compensating just the states on this recording's path saves work. The other states of the
    // copy keep plain means, so it must not be used to score different phones.
    for (int s : stateSequence(*only)) wanted[static_cast<std::size_t>(s)] = 1;
  }
  for (std::size_t s = 0; s < out.states_.size(); ++s) {
    if (!inUse(static_cast<int>(s)) || wanted[s] == 0) continue;
    auto& mixture = out.states_[s];
    for (std::size_t k = 0; k < mixture.components().size(); ++k) {
      const auto& c = mixture.components()[k];
      // The mean alone is moved for the noise; the variance is handed back as it was.
      mixture.reshape(static_cast<int>(k), compensation.compensated(c.mean), c.variance);
    }
  }
  return out;
}

std::vector<std::vector<AcousticTrainer::Assignment>> AcousticTrainer::alignCompensated(
    const TrainingCorpus& corpus, const std::vector<char>* use, double& meanScore) const {
  const auto& utts = corpus.utterances();
  std::vector<std::vector<Assignment>> assigned(utts.size());
  std::vector<double> scores(utts.size(), 0.0);
  parallelFor(static_cast<int>(utts.size()), options_.threads, [&](int i) {
    const auto& u = utts[static_cast<std::size_t>(i)];
    if (u.pronunciation.empty() || (use != nullptr && (*use)[static_cast<std::size_t>(i)] == 0)) return;
    const AcousticTrainer compensated = compensatedFor(u.features, &u.pronunciation);
    std::vector<int> path;
    scores[static_cast<std::size_t>(i)] = compensated.align(u.features, u.pronunciation, &path, &u.guide, &u.teacherLog);
    for (std::size_t t = 0; t < path.size(); ++t) {
      int best = -1;
      // The component is chosen by the compensated mixture, but its number also holds for states_,
      // because the compensation changes components in place and does not reorder them.
      compensated.states_[static_cast<std::size_t>(path[t])].score(u.features.frame(static_cast<int>(t)), &best);
      assigned[static_cast<std::size_t>(i)].push_back({path[t], best});
    }
  });
  double total = 0, frames = 0;
  for (std::size_t i = 0; i < utts.size(); ++i) {
    if (assigned[i].empty()) continue;
    total += scores[i];
    frames += static_cast<double>(assigned[i].size());
  }
  meanScore = frames > 0 ? total / frames : 0.0;
  return assigned;
}

void AcousticTrainer::fitToCompensation(const TrainingCorpus& corpus, int rounds, std::ostream& log,
                                        const std::vector<char>* use) {
  const auto& utts = corpus.utterances();
  std::vector<MeanCompensation> compensation;
  // One entry per recording, including those that use leaves out, because fitComponent looks them
  // up by the recording's index in the corpus.
  for (const auto& u : utts) compensation.emplace_back(dim_ / 2, u.features.noise);
  for (int round = 1; round <= rounds; ++round) {
    double meanScore = 0;
    const auto assigned = alignCompensated(corpus, use, meanScore);
    // The frames of each component: (recording, frame) pairs by state and best component.
    std::vector<std::vector<std::vector<std::pair<int, int>>>> byState(states_.size());
    // Sized from the mixtures that the alignment has just used, so the component numbers in
    // assigned are valid indices here.
    for (std::size_t s = 0; s < states_.size(); ++s) byState[s].resize(states_[s].components().size());
    for (std::size_t i = 0; i < utts.size(); ++i) {
      for (std::size_t t = 0; t < assigned[i].size(); ++t) {
        const auto [s, k] = assigned[i][t];
        // A negative component means that none was chosen for the frame, and the frame then counts
        // for no component.
        if (k >= 0) byState[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)].emplace_back(static_cast<int>(i), static_cast<int>(t));
      }
    }
    parallelFor(static_cast<int>(states_.size()), options_.threads, [&](int s) {
      auto& mixture = states_[static_cast<std::size_t>(s)];
      for (std::size_t k = 0; k < mixture.components().size(); ++k) {
        fitComponent(mixture, static_cast<int>(k), byState[static_cast<std::size_t>(s)][k], corpus, compensation,
                     options_.priorFrames);
      }
    });
    // Sorting has to wait until every component is fitted, as byState refers to them by their
    // order during the alignment. The next round aligns anew and gets new numbers.
    for (auto& s : states_) s.heaviestFirst();
    log << "compensated round " << round << ": mean frame log-likelihood " << meanScore << "\n" << std::flush;
  }
}

void AcousticTrainer::fitComponent(DiagonalMixture& mixture, int k, const std::vector<std::pair<int, int>>& frames,
                                   const TrainingCorpus& corpus,
                                   const std::vector<MeanCompensation>& compensation, double priorFrames) {
  // A component without frames keeps its mean and variance, and the divisions below can rely on n
  // being at least 1.
  if (frames.empty()) return;
  const auto& utts = corpus.utterances();
  // This refers to the component inside the mixture, so the mixture must not be changed before the
  // final reshape, or the prior would move along with the fit.
  const auto& prior = mixture.components()[static_cast<std::size_t>(k)];
  std::vector<double> mean = prior.mean;
  // With a prior, the mean balances the frames' residual against its distance from the prior's
  // mean, weighted by priorFrames, and the variance mixes the prior's with the frames' spread.
  const double n = static_cast<double>(frames.size());
  std::vector<double> squares(mean.size(), 0.0);
  // Each pass compensates the current mean anew for every frame's recording. The compensated mean
  // need not move by the same amount as the mean itself, so one step is not enough and the
  // correction is repeated.
  for (int pass = 0; pass <= kCompensationPasses; ++pass) {
    std::vector<double> residual(mean.size(), 0.0);
    std::fill(squares.begin(), squares.end(), 0.0);
    for (const auto& [i, t] : frames) {
      const auto target = compensation[static_cast<std::size_t>(i)].compensated(mean);
      const std::int16_t* x = utts[static_cast<std::size_t>(i)].features.frame(t);
      for (std::size_t j = 0; j < mean.size(); ++j) {
        const double d = x[j] - target[j];
        residual[j] += d;
        squares[j] += d * d;
      }
    }
    // The last pass stops before the update, so squares is measured around the mean that is
    // stored.
    if (pass == kCompensationPasses) break;
    for (std::size_t j = 0; j < mean.size(); ++j) {
      // With 30 frames, a residual sum of 60 and priorFrames 10, the first step is 60 / 40 = 1.5.
      // In the next pass the prior pulls back with 10 times that distance. With priorFrames 0 the
      // step is the plain mean residual.
      mean[j] += (residual[j] - priorFrames * (mean[j] - prior.mean[j])) / (n + priorFrames);
    }
  }
  // The prior's variance counts as priorFrames further frames: a sum of squares of 900 over 30
  // frames and a prior variance of 20 with weight 10 give 1100 / 40 = 27.5.
  for (std::size_t j = 0; j < squares.size(); ++j) squares[j] = (squares[j] + priorFrames * prior.variance[j]) / (n + priorFrames);
  mixture.reshape(k, mean, squares);
}

}  // namespace amtrain
