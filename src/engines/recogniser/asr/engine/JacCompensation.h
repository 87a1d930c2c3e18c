// Joint channel and noise compensation of the acoustic model.
//
// Before speech the noise cepstrum is estimated from the frames that precede
// it, and every Gaussian mean is recomputed as it would look with that noise
// added and the stored log mel channel offset applied (parallel model
// combination in the log mel domain), a few hundred means per frame.
//
// A mean's compensation is only scheduled in its frame: the frame's noise is
// kept, and the mean is computed with it when it is first read (settle), so a
// mean that the search never scores, or that a later pass schedules again
// before speech, costs nothing. The values are those of computing every mean in
// its frame. Anything that reads the means other than the search's scorer, and
// anything that changes the channel offset, settles every mean first. The
// channel offset, its statistics and the confidence measure's adaptation
// state persist between recognitions in a ".jac" file (all little-endian):
// filter count, feature dimension (int16), channel offset (F int16),
// statistics (2F int64), then the confidence part (ConfidenceMeasure).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engines/recogniser/asr/FeatureFrontEnd.h"
#include "engines/recogniser/asr/RecoModels.h"
#include "engines/recogniser/asr/engine/ConfidenceMeasure.h"

namespace asr {

class JacCompensation {
 public:
  static constexpr std::array<std::int16_t, 7> kDefaults = {80, -667, 50, 19660, 26214, 9830, 4};
  static constexpr std::int16_t kPriorWeight = 327;
  // The least noise the compensation assumes, per filter of the 8 kHz front end's 20: the
  // estimate the recogniser makes at the start of a word recorded with white noise of a quiet
  // microphone (-70 to -60 dBFS), evened out over the filters. Digitally silent input (as a
  // phone's noise suppression delivers it) would otherwise leave the means as clean as no real
  // microphone records, and words that a quiet microphone's recording gives are refused.
  static constexpr std::array<std::int16_t, 20> kNoiseFloor = {2780, 2821, 2862, 2903, 2944, 2985, 3026,
                                                               3067, 3108, 3149, 3190, 3231, 3272, 3313,
                                                               3354, 3395, 3436, 3477, 3518, 3559};

  // Binds the compensation to the front end of the loaded models.
  void configure(const FrontEndSettings& frontEnd);
  void JAC_set_default_params();
  void SetRecoJAC(const std::array<std::int16_t, 7>& values);
  std::array<std::int16_t, 7> GetRecoJAC() const;

  // The file's size: 4 header bytes, 2 + 16 bytes per filter, 44 bytes of the confidence part.
  static constexpr std::size_t kFileHeader = 48;
  static constexpr std::size_t kFileBytesPerFilter = 18;

  // 0, or 3 when a well-formed file was written for another model set (the state is then
  // cleared). A missing file gives the defaults; so does a damaged one (empty, short, or not a
  // compensation file), which is replaced by a file of the defaults.
  int JAC_load(const std::string& path, ConfidenceMeasure& cm, std::int16_t switchWord);
  // 0, or 4 when the file cannot be written. The file is replaced whole: never left half written.
  int JAC_save(const std::string& path, const ConfidenceMeasure& cm) const;
  void JAC_clear(std::int16_t switchWord);

  // A new recognition: cursor and pass count 0.
  void startUtterance();
  // per_frame_jac_compensate: v is the cepstrum of the frame eight frames back,
  // frameCount the analysed-frame count, onset true on the frame speech was detected.
  void perFrame(const std::int16_t* v, int frameCount, const CepstrumRing& ring, bool speechDetected, bool onset,
                std::int16_t switchWord, RecoModels& models);
  // Compensates one mean now with the current noise.
  void jac_one_mean(RecoModels& models, int mean) const { jac_one_mean(models, mean, noiseLogMel); }
  // Computes the mean now if its compensation is due.
  void settle(RecoModels& models, int mean) {
    const auto m = static_cast<std::size_t>(mean);
    if (m < due_.size() && due_[m] >= 0) settleDue(models, mean);
  }
  // Computes every mean whose compensation is due.
  void settleAll(RecoModels& models);
  int dueCount() const { return dueCount_; }
  // How many times a mean was made due so far: while it stays the same, no mean became due.
  std::uint64_t schedules() const { return schedules_; }
  // A group of means last settled when the count was `settledAt` (kNeverSettled: never): whether
  // any of them may be due now. If so, `settledAt` becomes the count now and the caller settles them.
  static constexpr std::uint64_t kNeverSettled = ~std::uint64_t{0};
  bool dueSince(std::uint64_t& settledAt) const {
    if (dueCount_ == 0 || settledAt == schedules_) return false;
    settledAt = schedules_;
    return true;
  }

  // Log-domain compensation of one static (and delta) log mel vector; with a
  // weight array no delta output is made and each filter's speech weight is stored.
  void log_spectral_compensation(const std::int16_t* staticIn, const std::int16_t* deltaIn, std::int16_t* staticOut,
                                 std::int16_t* deltaOut, std::uint16_t* weights) const;

  int filters() const { return filters_; }
  int staticCount() const { return n_; }
  const FrontEndSettings& staticSettings() const { return static_; }
  const FrontEndSettings& deltaSettings() const { return delta_; }

  std::array<std::int16_t, 8> settings{};
  std::array<std::int16_t, kMaxFilters> channel{};
  std::array<std::int64_t, 2 * kMaxFilters> stats{};
  std::uint16_t statsWeight = 32768;
  std::array<std::int16_t, kMaxCepstra> noiseCepstrum{};
  std::array<std::int64_t, kMaxCepstra> noiseSums{};
  std::array<std::int16_t, kMaxFilters> noiseLogMel{};
  int cursor = 0;
  int passes = 0;

 private:
  // A filter count, a dimension and a size that make a compensation file.
  static bool wellFormed(std::int64_t filters, std::int64_t dim, std::size_t size);
  using LogMel = std::array<std::int16_t, kMaxFilters>;
  static constexpr std::size_t kKeptNoises = 64;  // kept noises before those no mean names are dropped
  void compensate(const std::int16_t* staticIn, const std::int16_t* deltaIn, std::int16_t* staticOut,
                  std::int16_t* deltaOut, std::uint16_t* weights, const LogMel& noise) const;
  void jac_one_mean(RecoModels& models, int mean, const LogMel& noise) const;
  // Raises the noise log mel spectrum to kNoiseFloor (front ends of its filter count only).
  void floorNoise();
  // Marks the mean due with the noise of the current frame.
  void schedule(int mean);
  void settleDue(RecoModels& models, int mean);
  // Drops the kept noises no due mean names any more.
  void compactNoises();
  // Nothing is due (the means belong to models loaded anew).
  void forgetDue();

  FrontEndSettings static_;
  FrontEndSettings delta_;
  int filters_ = 0;
  int n_ = 0;
  std::vector<std::int32_t> due_;  // per mean: its noise in dueNoises_, -1 when not due
  std::vector<LogMel> dueNoises_;  // noises of the frames that scheduled means
  bool frameNoiseKept_ = false;    // the current frame's noise is dueNoises_.back()
  int dueCount_ = 0;
  std::uint64_t schedules_ = 0;
};

}  // namespace asr
