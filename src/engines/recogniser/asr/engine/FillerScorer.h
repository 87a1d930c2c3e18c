// The raw score of a filler density for one frame: the best of its many
// components (max over components of weight + sat16(component score)),
// saturated to 16 bits.
//
// The same value as scoring every component in full, found with less work:
// the search begins with the previous frame's best component, and leaves each
// other component as soon as the distance over its first dimensions shows it
// cannot do better (the inverse variances are never negative, so the distance
// only grows with more dimensions). Models with a negative inverse variance are
// scored in full. The distances over the first sixteen (or eight) dimensions of every component
// are computed first, in one run without decisions; the lead is scored, the components its score
// leaves in the running are listed in one more run without decisions, and only they are then
// looked at in turn.
#pragma once

#include <cstdint>
#include <vector>

#include "engines/recogniser/asr/GaussianDistance.h"
#include "engines/recogniser/asr/RecoModels.h"
#include "engines/recogniser/asr/engine/JacCompensation.h"

namespace asr {

class FillerScorer {
 public:
  // Binds to `density` of `models` (kept for the frames that follow).
  void prepare(const RecoModels& models, int density);
  int density() const { return density_; }
  void forget() { density_ = -1; }
  // Settles the compensation of every mean of the density that is due (nothing to do while no
  // mean became due since the last time).
  void settle(JacCompensation& jac, RecoModels& models);
  std::int16_t best(const std::int16_t* features);

 private:
  struct Component {
    std::int32_t mean = 0;
    std::int32_t variance = 0;
    std::int16_t weight = 0;
    std::int16_t gconst = 0;
  };
  // Whether component k can score above `best`; its weighted score is then in `score`.
  bool mayBeat(const std::int16_t* features, std::size_t k, std::int32_t best, std::int32_t& score) const;
  // Whether the head distance of component k alone shows that it cannot score above `best`
  // (mayBeat's first look, taken without its call).
  bool headRulesOut(std::size_t k, std::int32_t best) const {
    const std::int32_t room = best - components_[k].weight;
    return room >= 32767 ||
           (room >= -32768 && limits_[k] - heads_[k] <= 2048 * std::int64_t{best});
  }
  // Tries component k against `best`, taking it as best and lead when it scores above.
  void consider(const std::int16_t* features, std::size_t k, std::int32_t& best, int& lead) const;
  // candidates_ (its first candidateCount_) := every component but `lead` that the heads do not
  // rule out at `best`, in order.
  void shortlist(std::size_t lead, std::int32_t best);
  // heads_[k] := the distance of component k over its first sixteen (or eight) dimensions.
  void headDistances(const std::int16_t* features);

  const RecoModels* models_ = nullptr;
  std::vector<Component> components_;
  std::vector<VectorOffsets> offsets_;  // of each component's mean and inverse variances
  std::vector<std::int64_t> heads_;  // filled by headDistances when the distances only grow
  // Per component: a distance that reaches its limit - 2048 x best cannot score above best.
  std::vector<std::int64_t> limits_;
  std::int16_t lightest_ = 0;  // the smallest and the largest weight
  std::int16_t heaviest_ = 0;
  std::vector<std::int32_t> candidates_;  // the first candidateCount_ filled by shortlist
  std::size_t candidateCount_ = 0;
  int density_ = -1;
  int lead_ = 0;  // the previous frame's best component
  std::uint64_t settledAt_ = JacCompensation::kNeverSettled;  // see JacCompensation::dueSince
  bool distancesGrow_ = false;
};

}  // namespace asr
