#pragma once

#include <map>
#include <string>
#include <vector>

#include "amtrain/TrainingCorpus.h"

namespace amtrain {

// The training recordings aligned by the teacher (Debian's pocketsphinx and its US English model)
// instead of by our own models: each recording's phones, in the teacher's names, become a chain
// grammar of one-phone words (optional silence, the phones in order, optional silence), which
// pocketsphinx_batch searches on the recording resampled to 16 kHz (sox). The segments it returns
// become a guide per frame of our features: the position in the recording's phone sequence of the
// phone the teacher heard there. Read at training time only; the application never runs it.
class TeacherAlignment {
 public:
  // A word of the teacher's segmentation and its first frame (the teacher's 10 ms frames).
  struct Segment {
    std::string word;
    int firstFrame;
  };
  static constexpr int kLeadingSilence = -1;  // guide value before the first phone

  // The grammar (pocketsphinx's finite-state format) of one recording's phones, teacher names.
  static std::string grammarOf(const std::vector<std::string>& phones);
  // One line of pocketsphinx's segmentation output: the recording's id, its words with their
  // first frames (grammar steps without a word left out) and the frame after the last; false for
  // a line that is not one.
  static bool readSegmentLine(const std::string& line, std::string& id, std::vector<Segment>& segments, int& end);
  // The guide of a recording whose first feature frame's window starts at `firstSample` (8 kHz)
  // and which has `frames` frames of 20 ms: per frame, the position of its phone among the
  // `phoneCount` phones, kLeadingSilence before them, phoneCount after them; empty when the
  // segments do not hold exactly that many phones.
  static std::vector<int> guideOf(const std::vector<Segment>& segments, int end, int phoneCount, int firstSample,
                                  int frames);

  // The guides of every recording of the corpus (empty for a recording the phone map cannot
  // spell or the teacher could not align), working in WORK with up to `threads` processes.
  // `phoneMap`: our phone names (and "sil") to the teacher's; `model`: the teacher's model folder.
  static std::vector<std::vector<int>> align(const TrainingCorpus& corpus,
                                             const std::map<std::string, std::string>& phoneMap,
                                             const std::string& model, const std::string& work, int threads);
};

}  // namespace amtrain
