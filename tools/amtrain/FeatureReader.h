#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace amtrain {

// The feature vectors of one recording, frame after frame: `dim` int16 values each, the static
// cepstra followed by their deltas.
struct FeatureSequence {
  int dim = 0;
  std::vector<std::int16_t> values;
  // The recogniser's noise estimate (static cepstrum) when it detects speech in this recording,
  // the frame it compensates its means with; and that frame, -1 when it never detects speech.
  std::vector<std::int16_t> noise;
  int speechFrame = -1;
  // The recording's sample (8 kHz) where the first frame's window starts: the frame source delivers
  // the speech region its endpointer finds, and the front end keeps the tail of its first frame.
  int firstSample = 0;

  int frames() const { return dim == 0 ? 0 : static_cast<int>(values.size()) / dim; }
  const std::int16_t* frame(int t) const { return values.data() + static_cast<std::size_t>(t) * dim; }
};

// Computes a recording's features exactly as the recogniser does: its frame source prepares the
// file (pre-emphasis, endpointing, loudness), its front end turns each frame into cepstra over the
// same sliding window, and the deltas come from the same regression over a ring whose slots
// before the first frame hold the first frame's cepstrum.
class FeatureReader {
 public:
  explicit FeatureReader(int staticCount) : staticCount_(staticCount) {}
  // None when the recogniser's frame source refuses the file.
  std::optional<FeatureSequence> read(const std::string& wavPath) const;

 private:
  std::vector<std::vector<std::int16_t>> cepstra(const std::string& wavPath, bool& readable,
                                                 FeatureSequence& out) const;
  int staticCount_;
};

}  // namespace amtrain
