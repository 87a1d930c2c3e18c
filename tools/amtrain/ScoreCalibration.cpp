/*
 * Picks a score shift and filler offset by exhaustive grid search over decisions replayed on
 * held-out recordings. The costly part, compensating the models, scoring the filler and aligning
 * the sentences, is done once per recording in parallel and kept as raw scores. The grid search
 * then only adds shift and offset to those numbers, applies the filler window and counts who wins.
 * The grid is centred on a shift taken from the median right-sentence score.
 */
#include "amtrain/ScoreCalibration.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

#include "amtrain/Parallel.h"

namespace amtrain {
namespace {

// The grid has 25 shifts, up to 1200 either side of the centre, and 121 offsets from -960 to 960:
// 3025 candidates, each replayed on all cases.
constexpr int kGridShiftStep = 100;
constexpr int kGridShiftSteps = 12;
constexpr int kGridOffsetStep = 16;
constexpr int kGridOffsetSteps = 60;

struct Case {
  double pathScore = 0;  // Q6 before the shift
  bool accept = false;
  std::vector<double> filler;  // Q6 raw filler score per frame, before shift and offset
};

// The sets as the recogniser scores the recording (compensated for its noise).
std::vector<AcousticTrainer> compensated(const std::vector<AcousticTrainer>& sets, const FeatureSequence& f) {
  std::vector<AcousticTrainer> out;
  for (const auto& set : sets) out.push_back(set.compensatedFor(f));
  return out;
}

// Takes the best set's filler score frame by frame, so the winning set may change within a
// recording. The factor 64 turns natural logs into Q6.
std::vector<double> fillerScores(const std::vector<AcousticTrainer>& sets, const FeatureSequence& f) {
  std::vector<double> out(static_cast<std::size_t>(f.frames()), -std::numeric_limits<double>::infinity());
  for (const auto& set : sets) {
    for (int t = 0; t < f.frames(); ++t) {
      out[static_cast<std::size_t>(t)] = std::max(out[static_cast<std::size_t>(t)], 64.0 * set.fillerScore(f.frame(t)));
    }
  }
  return out;
}

// Unlike the filler, the sentence has to stay with one set for the whole recording. Without a
// usable alignment the result is not finite, and casesOf drops the pair.
double bestAlignment(const std::vector<AcousticTrainer>& sets, const FeatureSequence& f, const PhoneSequence& phones) {
  double best = -std::numeric_limits<double>::infinity();
  for (const auto& set : sets) best = std::max(best, set.align(f, phones, nullptr));
  return best;
}

// The recording paired with its own sentence and with the next recording's different sentence.
std::vector<Case> casesOf(const std::vector<AcousticTrainer>& sets, const TrainingCorpus& heldOut, int threads) {
  const auto& utts = heldOut.utterances();
  // One slot per recording lets the threads write without a lock, and joining the slots in index
  // order keeps the case list independent of thread timing.
  std::vector<std::vector<Case>> per(utts.size());
  parallelFor(static_cast<int>(utts.size()), threads, [&](int i) {
    const auto& u = utts[static_cast<std::size_t>(i)];
    const auto scored = compensated(sets, u.features);
    const auto filler = fillerScores(scored, u.features);
    if (!u.pronunciation.empty()) {
      const double right = bestAlignment(scored, u.features, u.pronunciation);
      if (std::isfinite(right)) per[static_cast<std::size_t>(i)].push_back({64.0 * right, true, filler});
    }
    if (const auto* other = heldOut.otherSentence(static_cast<std::size_t>(i))) {
      const double wrong = bestAlignment(scored, u.features, other->pronunciation);
      if (std::isfinite(wrong)) per[static_cast<std::size_t>(i)].push_back({64.0 * wrong, false, filler});
    }
  });
  std::vector<Case> cases;
  for (auto& p : per) cases.insert(cases.end(), p.begin(), p.end());
  return cases;
}

// Finds the shift, as a multiple of 100, that brings the median per-frame score of the right
// sentences near the target. A median of -3456 is 656 short of -2800, which rounds to a shift of
// 700. Without right sentences the grid is centred on 0.
int medianShift(const std::vector<Case>& cases) {
  std::vector<double> perFrame;
  for (const auto& c : cases) {
    if (c.accept) perFrame.push_back(c.pathScore / static_cast<double>(c.filler.size()));
  }
  if (perFrame.empty()) return 0;
  std::nth_element(perFrame.begin(), perFrame.begin() + static_cast<long>(perFrame.size() / 2), perFrame.end());
  const double median = perFrame[perFrame.size() / 2];
  return static_cast<int>(std::lround((ScoreCalibration::kTargetFrameScore - median) / kGridShiftStep)) *
         kGridShiftStep;
}

}  // namespace

// At frame 10 a raw -2000 becomes -2150, is capped to -2330 and returns -2325; at frame 40 a raw
// -4000 is floored and returns -3295. Frame 35 itself has neither limit.
int ScoreCalibration::fillerWindow(int raw, int frame) {
  int r = raw - 150;
  if (frame < 35) r = std::min(r, -2330);
  if (frame > 35) r = std::max(r, -3300);
  return r + 5;
}

// With a target of 0.95, rates of 0.96 and 0.50 beat 0.94 and 0.99; without one, 0.7 and 0.7 beat
// 0.9 and 0.6. Equal calibrations are not better, so the callers keep the earlier one.
bool Calibration::betterThan(const Calibration& other, double acceptTarget) const {
  if (acceptTarget <= 0) return std::min(accepted, refused) > std::min(other.accepted, other.refused);
  const bool meets = accepted >= acceptTarget;
  if (meets != (other.accepted >= acceptTarget)) return meets;
  return meets ? refused > other.refused : accepted > other.accepted;
}

Calibration ScoreCalibration::calibrate(const std::vector<AcousticTrainer>& sets, const TrainingCorpus& heldOut,
                                        double acceptTarget, int threads, std::ostream& log) {
  const std::vector<Case> cases = casesOf(sets, heldOut, threads);
  const int centre = medianShift(cases);
  Calibration best;
  bool found = false;
  for (int i = -kGridShiftSteps; i <= kGridShiftSteps; ++i) {
    const int shift = centre + i * kGridShiftStep;
    for (int j = -kGridOffsetSteps; j <= kGridOffsetSteps; ++j) {
      const int offset = j * kGridOffsetStep;
      double accepted = 0, acceptCases = 0, refused = 0, refuseCases = 0;
      for (const auto& c : cases) {
        double filler = 0;
        for (std::size_t t = 0; t < c.filler.size(); ++t) {
          // The shift is added to both paths and would cancel out but for the window's cap and
          // floor; it decides how often these take hold, while the offset moves the filler alone.
          filler += fillerWindow(static_cast<int>(std::lround(c.filler[t])) + shift + offset, static_cast<int>(t));
        }
        // A tie goes to the filler.
        const bool sentenceWins = c.pathScore + shift * static_cast<double>(c.filler.size()) > filler;
        if (c.accept) {
          acceptCases += 1;
          accepted += sentenceWins ? 1 : 0;
        } else {
          refuseCases += 1;
          refused += sentenceWins ? 0 : 1;
        }
      }
      const double a = acceptCases > 0 ? accepted / acceptCases : 1.0;
      const double r = refuseCases > 0 ? refused / refuseCases : 1.0;
      const Calibration candidate{shift, offset, a, r};
      if (!found || candidate.betterThan(best, acceptTarget)) best = candidate;
      found = true;
    }
  }
  log << "calibration on " << cases.size() << " held-out cases: score shift " << best.scoreShift
      << ", filler offset " << best.fillerOffset << ", accepted " << best.accepted << ", refused " << best.refused
      << "\n";
  return best;
}

}  // namespace amtrain
