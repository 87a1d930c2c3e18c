#include "amtrain/FeatureReader.h"

#include <algorithm>
#include <array>

#include "engines/recogniser/asr/AudioFileReader.h"
#include "engines/recogniser/asr/Endpointer.h"
#include "engines/recogniser/asr/FeatureFrontEnd.h"
#include "engines/recogniser/asr/RecoFA.h"
#include "engines/recogniser/asr/Saturate.h"
#include "engines/recogniser/asr/SpeechDetector.h"

namespace amtrain {
namespace {

constexpr int kFrameSamples = 160;
constexpr int kWindowSamples = 256;
constexpr int kCarried = kWindowSamples - kFrameSamples;
constexpr int kFirstFrameSkipped = 64;  // samples of the first frame the per-frame pass leaves out
constexpr int kSlot = 2;  // the ring slot of the frame whose deltas are taken
constexpr int kPlainMeanFrames = 14;  // the noise estimate averages these first frames
constexpr int kNoiseLag = 8;          // then follows the frame this many frames back

// The recogniser's running noise estimate over the analysed frames' cepstra, in its integer steps.
class NoiseEstimate {
 public:
  explicit NoiseEstimate(int n) : sums_(static_cast<std::size_t>(n), 0), estimate_(static_cast<std::size_t>(n), 0) {}
  void add(const std::vector<std::vector<std::int16_t>>& frames) {
    const int c = static_cast<int>(frames.size()) - 1;
    for (std::size_t i = 0; i < estimate_.size(); ++i) {
      if (c < kPlainMeanFrames) {
        sums_[i] += frames.back()[i];
        estimate_[i] = static_cast<std::int16_t>(sums_[i] / (c + 1));
      } else {
        const std::int16_t v = frames[static_cast<std::size_t>(c - kNoiseLag)][i];
        estimate_[i] = static_cast<std::int16_t>((15 * std::int32_t{estimate_[i]} + v) >> 4);
      }
    }
  }
  const std::vector<std::int16_t>& estimate() const { return estimate_; }

 private:
  std::vector<std::int64_t> sums_;
  std::vector<std::int16_t> estimate_;
};

// Where the frame source starts delivering a wave file: the start of the speech region its
// endpointer finds on the pre-emphasised samples (RecoFA; a recording's ".info" file is not read).
int regionStart(const std::string& wavPath) {
  auto pool = asr::ReadWaveFile2(wavPath);
  if (!pool) return 0;
  auto& s = pool->samples;
  for (std::size_t i = 0; i + 1 < s.size(); ++i) s[i] = asr::sat16(static_cast<std::int64_t>(s[i + 1] - 0.9 * s[i]));
  return std::max<int>(0, asr::endpointing2(*pool).start);
}

}  // namespace

std::vector<std::vector<std::int16_t>> FeatureReader::cepstra(const std::string& wavPath, bool& readable,
                                                              FeatureSequence& seq) const {
  std::vector<std::vector<std::int16_t>> out;
  asr::RecoFA source;
  asr::RecoFAConfig config;
  config.closingSilence = false;
  readable = source.init(config, wavPath) == asr::kRecoFASuccess &&
             source.open() == asr::kRecoFASuccess && source.start() == asr::kRecoFASuccess;
  if (!readable) return out;
  asr::FrontEndSettings settings;
  asr::dim_p2_init(staticCount_, settings);
  std::array<std::int16_t, kWindowSamples> window{};
  std::array<std::int16_t, kFrameSamples> frame{};
  std::array<std::int16_t, kWindowSamples> power{};
  std::array<std::int16_t, 32> logMel{};
  std::array<std::int16_t, asr::kMaxCepstra> cepstrum{};
  asr::BlockExponents exponents;
  std::int16_t preMemory = 0;
  bool first = true;
  int queued = 0;
  int status = asr::kRecoFASuccess;
  asr::SpeechDetector detector;
  detector.set_default_uttdet();
  detector.init_uttdet();
  NoiseEstimate noise(staticCount_);
  while ((status = source.getframe(frame.data(), 1, queued)) == asr::kRecoFASuccess) {
    if (first) {  // the per-frame pass keeps only the tail of the first frame
      std::copy(frame.begin() + kFirstFrameSkipped, frame.end(), window.begin());
      first = false;
      continue;
    }
    std::copy(frame.begin(), frame.end(), window.begin() + kCarried);
    asr::mfcc_a_window(window.data(), cepstrum.data(), logMel.data(), settings, power.data(), exponents, preMemory,
                       nullptr);
    out.emplace_back(cepstrum.begin(), cepstrum.begin() + staticCount_);
    const auto c = static_cast<std::uint16_t>(out.size() - 1);
    detector.compute_uttdet(power.data(), c, c + 1, exponents);
    noise.add(out);
    if (seq.speechFrame < 0 && detector.SADState() == asr::SpeechDetector::kSpeech) {
      seq.speechFrame = c;
      seq.noise = noise.estimate();
    }
    std::copy(window.begin() + kFrameSamples, window.end(), window.begin());
  }
  if (seq.speechFrame < 0) seq.noise = noise.estimate();
  readable = status != asr::kRecoFABadAudio;
  source.stop();
  source.close();
  return out;
}

std::optional<FeatureSequence> FeatureReader::read(const std::string& wavPath) const {
  bool readable = false;
  FeatureSequence seq;
  const auto statics = cepstra(wavPath, readable, seq);
  if (!readable) return std::nullopt;
  asr::FrontEndSettings settings;
  asr::dim_p2_init(staticCount_, settings);
  seq.dim = 2 * staticCount_;
  seq.firstSample = regionStart(wavPath) + kFirstFrameSkipped;
  const int count = static_cast<int>(statics.size());
  // The last two frames have no right context for their deltas; the recogniser never searches them.
  for (int t = 0; t + 2 < count; ++t) {
    asr::CepstrumRing ring{};
    for (int k = -2; k <= 2; ++k) {
      const auto& c = statics[static_cast<std::size_t>(std::max(0, t + k))];
      std::copy(c.begin(), c.end(), ring[static_cast<std::size_t>(kSlot + k)].begin());
    }
    std::array<std::int16_t, 2 * asr::kMaxCepstra> deltas{};
    asr::compute_regression(kSlot, 1, deltas.data(), staticCount_, settings.scale.data(), ring);
    const auto& c = statics[static_cast<std::size_t>(t)];
    seq.values.insert(seq.values.end(), c.begin(), c.end());
    seq.values.insert(seq.values.end(), deltas.begin(), deltas.begin() + staticCount_);
  }
  return seq;
}

}  // namespace amtrain
