/*
 * Estimates the background noise from the cepstra before speech and adapts the model's means to
 * it, and loads and saves the channel state that outlives a recognition. perFrame updates the
 * noise and marks a batch of means as due, moving a cursor round the model; settle later computes
 * a marked mean with the noise of the frame that marked it. due_ holds, per mean, an index into
 * dueNoises_, and dueCount_ must match the number of entries that are not -1. configure must come
 * first, since it sets the filter and cepstrum counts.
 */
#include "engines/recogniser/asr/engine/JacCompensation.h"
#include "engines/EngineConsole.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engines/recogniser/asr/engine/NoiseAddition.h"
#include "engines/recogniser/files/AtomicFileWriter.h"

namespace asr {
namespace {

bool readLittle(std::istream& in, std::int64_t& value, int bytes) {
  unsigned char b[8] = {};
  if (!in.read(reinterpret_cast<char*>(b), bytes)) return false;
  std::uint64_t u = 0;
  for (int i = 0; i < bytes; ++i) u |= std::uint64_t{b[i]} << (8 * i);
  // Extends the sign of short values: the bytes FE FF read as two give 0xFFFE, which becomes -2.
  // Eight bytes are left out because they already fill the value and a shift by 64 is undefined.
  if (bytes < 8 && (u >> (8 * bytes - 1)) != 0) u |= ~std::uint64_t{0} << (8 * bytes);  // sign
  value = static_cast<std::int64_t>(u);
  return true;
}

bool writeLittle(std::ostream& out, std::int64_t value, int bytes) {
  const auto u = static_cast<std::uint64_t>(value);
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((u >> (8 * i)) & 0xFF));
  return static_cast<bool>(out);
}

}  // namespace

void JacCompensation::configure(const FrontEndSettings& frontEnd) {
  static_ = frontEnd;
  delta_ = frontEnd;
  for (int i = 0; i < frontEnd.n; ++i) {
    // Moves the scales of the delta half to the front, so that the same cosine transforms serve
    // for deltas when given delta_.
    delta_.scale[static_cast<std::size_t>(i)] = frontEnd.scale[static_cast<std::size_t>(frontEnd.n + i)];
  }
  filters_ = frontEnd.filterCount;
  n_ = frontEnd.n;
  forgetDue();  // the models were loaded anew
}

void JacCompensation::forgetDue() {
  due_.clear();
  dueNoises_.clear();
  frameNoiseKept_ = false;
  dueCount_ = 0;
}

void JacCompensation::JAC_set_default_params() {
  std::copy(kDefaults.begin(), kDefaults.end(), settings.begin());
  settings[7] = kPriorWeight;
}

// The eighth entry, settings[7], keeps its value.
void JacCompensation::SetRecoJAC(const std::array<std::int16_t, 7>& values) {
  std::copy(values.begin(), values.end(), settings.begin());
}

std::array<std::int16_t, 7> JacCompensation::GetRecoJAC() const {
  std::array<std::int16_t, 7> values{};
  std::copy(settings.begin(), settings.begin() + 7, values.begin());
  return values;
}

// Channel offset and statistics are zeroed only when bit 2 of the switch word is set; the
// statistics weight is reset either way.
void JacCompensation::JAC_clear(std::int16_t switchWord) {
  if ((switchWord & 2) != 0) {
    channel.fill(0);
    stats.fill(0);
  }
  statsWeight = 32768;
}

int JacCompensation::JAC_load(const std::string& path, ConfidenceMeasure& cm, std::int16_t switchWord) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    cm.setModelDefaults();
    JAC_clear(switchWord);
    return 0;
  }
  // No well-formed file is larger than this; reading one byte more tells a longer file apart.
  constexpr std::size_t kLargest = kFileHeader + kFileBytesPerFilter * kMaxFilters;
  std::string bytes(kLargest + 1, '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  std::istringstream in(bytes);
  std::int64_t filters = 0, dim = 0, value = 0;
  // The size must match exactly, for instance 48 + 18 x 20 = 408 bytes for 20 filters, so the
  // reads of channel and statistics further down cannot run short and their results are not
  // checked.
  if (!readLittle(in, filters, 2) || !readLittle(in, dim, 2) || !wellFormed(filters, dim, bytes.size())) {
    // Empty, cut short or not a compensation file at all (a crash mid-write, say): start from the
    // model's defaults as without a file, and put a sound file in its place.
    engines::console("damaged compensation file %s replaced\n", path.c_str());
    cm.setModelDefaults();
    JAC_clear(switchWord);
    JAC_save(path, cm);
    return 0;
  }
  // A sound file of another model set is left on disk as it is, and the confidence state is not
  // touched.
  if (filters != filters_ || dim != 2 * n_) {
    JAC_clear(switchWord);
    return 3;
  }
  for (int f = 0; f < filters_; ++f) {
    readLittle(in, value, 2);
    channel[static_cast<std::size_t>(f)] = static_cast<std::int16_t>(value);
  }
  for (int k = 0; k < 2 * filters_; ++k) {
    readLittle(in, value, 8);
    stats[static_cast<std::size_t>(k)] = value;
  }
  statsWeight = static_cast<std::uint16_t>(settings[3]);
  cm.cm_load(in);
  return 0;
}

bool JacCompensation::wellFormed(std::int64_t filters, std::int64_t dim, std::size_t size) {
  return filters >= 1 && filters <= kMaxFilters && dim >= 2 && dim <= 2 * kMaxCepstra && dim % 2 == 0 &&
         size == kFileHeader + kFileBytesPerFilter * static_cast<std::size_t>(filters);
}

int JacCompensation::JAC_save(const std::string& path, const ConfidenceMeasure& cm) const {
  std::ostringstream out(std::ios::binary);
  writeLittle(out, filters_, 2);
  writeLittle(out, 2 * n_, 2);
  for (int f = 0; f < filters_; ++f) writeLittle(out, channel[static_cast<std::size_t>(f)], 2);
  for (int k = 0; k < 2 * filters_; ++k) writeLittle(out, stats[static_cast<std::size_t>(k)], 8);
  cm.cm_save(out);
  return AtomicFileWriter::write(path, out.str()) ? 0 : 4;
}

void JacCompensation::log_spectral_compensation(const std::int16_t* staticIn, const std::int16_t* deltaIn,
                                                std::int16_t* staticOut, std::int16_t* deltaOut,
                                                std::uint16_t* weights) const {
  compensate(staticIn, deltaIn, staticOut, deltaOut, weights, noiseLogMel);
}

void JacCompensation::compensate(const std::int16_t* staticIn, const std::int16_t* deltaIn, std::int16_t* staticOut,
                                 std::int16_t* deltaOut, std::uint16_t* weights, const LogMel& noise) const {
  add_noise(NoiseAddition{staticIn, deltaIn, channel.data(), noise.data(), filters_, staticOut, deltaOut, weights});
}

void JacCompensation::startUtterance() {
  cursor = 0;
  passes = 0;
}

// A mean scheduled again before it is read just gets the newer noise, and dueCount_ rises only for
// one that was not due. All means of a frame share one kept noise.
void JacCompensation::schedule(int mean) {
  if (!frameNoiseKept_) {
    // Compaction renumbers the noises, so it must run before this frame's noise is appended. If
    // all 64 are still named, none is dropped and the list grows.
    if (dueNoises_.size() >= kKeptNoises) compactNoises();
    dueNoises_.push_back(noiseLogMel);
    frameNoiseKept_ = true;
  }
  ++schedules_;
  std::int32_t& slot = due_[static_cast<std::size_t>(mean)];
  if (slot < 0) ++dueCount_;
  slot = static_cast<std::int32_t>(dueNoises_.size() - 1);
}

// Renumbers in order of first use: due_ of {5, -1, 2, 5} becomes {0, -1, 1, 0}, with old noises 5
// and 2 kept as 0 and 1.
void JacCompensation::compactNoises() {
  std::vector<std::int32_t> moved(dueNoises_.size(), -1);
  std::vector<LogMel> kept;
  for (std::int32_t& slot : due_) {
    if (slot < 0) continue;
    std::int32_t& to = moved[static_cast<std::size_t>(slot)];
    if (to < 0) {
      to = static_cast<std::int32_t>(kept.size());
      kept.push_back(dueNoises_[static_cast<std::size_t>(slot)]);
    }
    slot = to;
  }
  dueNoises_ = std::move(kept);
}

void JacCompensation::settleDue(RecoModels& models, int mean) {
  std::int32_t& slot = due_[static_cast<std::size_t>(mean)];
  jac_one_mean(models, mean, dueNoises_[static_cast<std::size_t>(slot)]);
  slot = -1;
  if (--dueCount_ == 0) {
    dueNoises_.clear();
    // The list is now empty, so a further schedule in the same frame has to store the noise again
    // instead of naming an entry that is gone.
    frameNoiseKept_ = false;
  }
}

void JacCompensation::settleAll(RecoModels& models) {
  for (int m = 0; m < static_cast<int>(due_.size()) && dueCount_ > 0; ++m) settle(models, m);
}

// Starts from baseMeans, never from the adapted means, so repeated compensation does not pile up.
// Static and delta halves go to the log mel domain, get channel and noise together, and are
// transformed back into means.
void JacCompensation::jac_one_mean(RecoModels& models, int mean, const LogMel& noise) const {
  const int dim = 2 * n_;
  const std::int16_t* clean = models.baseMeans.data() + static_cast<std::size_t>(mean) * static_cast<std::size_t>(dim);
  std::int16_t* out = models.means.data() + static_cast<std::size_t>(mean) * static_cast<std::size_t>(dim);
  std::array<std::int16_t, kMaxFilters> logStatic{}, logDelta{}, outStatic{}, outDelta{};
  cos_transform(clean, logStatic.data(), static_);
  cos_transform(clean + n_, logDelta.data(), delta_);
  compensate(logStatic.data(), logDelta.data(), outStatic.data(), outDelta.data(), nullptr, noise);
  inverse_cos_transform(outStatic.data(), out, static_);
  inverse_cos_transform(outDelta.data(), out + n_, delta_);
}

void JacCompensation::floorNoise() {
  if (filters_ != static_cast<int>(kNoiseFloor.size())) return;
  for (std::size_t i = 0; i < kNoiseFloor.size(); ++i) noiseLogMel[i] = std::max(noiseLogMel[i], kNoiseFloor[i]);
}

void JacCompensation::perFrame(const std::int16_t* v, int frameCount, const CepstrumRing& ring, bool speechDetected,
                               bool onset, std::int16_t switchWord, RecoModels& models) {
  for (int i = 0; i < n_; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (frameCount < 14) {
      noiseSums[k] = frameCount == 0 ? ring[0][k] : noiseSums[k] + ring[static_cast<std::size_t>(frameCount)][k];
      // Frames 0 to 13 give a plain average, with frame 0 restarting the sum. After that the
      // estimate moves a sixteenth of the way to v: 160 with a new value of 320 gives (2400 + 320)
      // >> 4 = 170.
      noiseCepstrum[k] = static_cast<std::int16_t>(noiseSums[k] / (frameCount + 1));
    } else {
      noiseCepstrum[k] = static_cast<std::int16_t>((15 * std::int32_t{noiseCepstrum[k]} + v[i]) >> 4);
    }
  }
  if ((switchWord & 2) == 0) return;
  cos_transform(noiseCepstrum.data(), noiseLogMel.data(), static_);
  floorNoise();
  // The noise has just changed, so the first mean scheduled in this frame must store it anew.
  frameNoiseKept_ = false;
  const int means = models.meanCount;
  if (due_.size() != static_cast<std::size_t>(means)) {
    forgetDue();
    due_.assign(static_cast<std::size_t>(means), -1);
  }
  int count = std::min<int>(means, settings[0]);
  // At onset the rest of an unfinished first pass is scheduled at once, so that no mean stays
  // uncompensated: with 1000 means and the cursor at 240, that is 760. Once a second pass has
  // begun, the usual batch is enough.
  if (onset && passes == 0) count = std::max(0, means - cursor);
  // Up to frame 9 without speech only the noise estimate is updated.
  if (frameCount <= 9 && !speechDetected) return;
  for (int k = 0; k < count; ++k) {
    // The cursor may rest at the end between frames; it wraps, and the pass is counted, only when
    // another mean is wanted.
    if (cursor == means) {
      cursor = 0;
      ++passes;
    }
    schedule(cursor);
    ++cursor;
  }
}

}  // namespace asr
