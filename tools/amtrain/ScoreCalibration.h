#pragma once

#include <iosfwd>
#include <vector>

#include "amtrain/AcousticTrainer.h"
#include "amtrain/TrainingCorpus.h"

namespace amtrain {

// The two numbers that place the trained scores in the recogniser's filler window: the shift of
// every Gaussian score (Q6, through the shared part of the Gaussian constants) and the offset of
// the filler's component weights (Q6).
struct Calibration {
  int scoreShift = 0;
  int fillerOffset = 0;
  double accepted = 0;  // share of held-out recordings whose own sentence beats the filler
  double refused = 0;   // share of held-out recordings (other sentences, non-speech) the filler wins

  // Whether this calibration is the better one for a target share of right sentences accepted:
  // meeting the target first, then refusing more (below it, accepting more); without a target
  // (0), the one whose worse rate is higher.
  bool betterThan(const Calibration& other, double acceptTarget) const;
};

// Chooses the calibration on held-out recordings by replaying the recogniser's decision between
// the sentence path (optional silence, the phones, optional silence) and the filler path, with
// the filler window of the search: the filler's score less 150, capped at -2330 before frame 35,
// floored at -3300 after it, plus 5. A recording is paired with its own sentence (to be accepted)
// and with another recording's sentence (to be refused); non-speech recordings only with the
// latter. The shift and offset that are best for the target share of acceptance are chosen.
class ScoreCalibration {
 public:
  // Q6 score the shift aims the median right-sentence frame at before the search of the grid.
  static constexpr int kTargetFrameScore = -2800;

  // `sets`: the parallel model sets; a recording takes the best of them, the filler pools them all.
  static Calibration calibrate(const std::vector<AcousticTrainer>& sets, const TrainingCorpus& heldOut,
                               double acceptTarget, int threads, std::ostream& log);
  // The filler's Q6 score of one frame as the search limits it (level 0, no grammar-length bonus).
  static int fillerWindow(int raw, int frame);
};

}  // namespace amtrain
