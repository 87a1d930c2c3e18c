/*
 * Serves a recording frame by frame in one of two ways chosen at init: raw samples straight from
 * the stream, or a pool that is decoded, filtered and scaled on the first getframe. In the pool,
 * cursor_ marks where the next frame starts, while consumed_ also counts samples left out, so the
 * end test is one comparison with the pool size. Both ways keep lastFrame_ current, because it is
 * the output once no frame is left. state_ makes open, start, getframe, stop and close follow
 * their order.
 */
#include "engines/recogniser/asr/RecoFA.h"
#include "engines/recogniser/asr/Saturate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engines/recogniser/asr/AudioFileReader.h"
#include "engines/recogniser/asr/Endpointer.h"

namespace asr {
namespace {

// Eight ones sum to 8, so an all-zero block stays below the silence limit of 10 after marking. The
// largest offset, 135, still fits a 160-sample frame.
constexpr std::array<int, 8> kSilenceMarkOffsets = {1, 3, 6, 11, 20, 37, 70, 135};
constexpr int kBlock = 200;
constexpr std::int32_t kTargetBlockMean = 3000;
// The samples delivered after a recording's speech region where the recording has them.
constexpr std::int64_t kSamplesAfterSpeech = 1000;

// Rounds up for a non-negative `a`: 1000 samples in frames of 160 give 1159 / 160 = 7 frames.
int ceilDiv(std::int64_t a, int b) { return static_cast<int>((a + b - 1) / b); }

std::int64_t absSum(const std::int16_t* samples, int count) {
  std::int64_t sum = 0;
  for (int i = 0; i < count; ++i) sum += std::abs(samples[i]);
  return sum;
}

void markSilence(std::int16_t* samples, int count) {
  // Offsets past the end are skipped, so short frames get only part of the pattern.
  for (int offset : kSilenceMarkOffsets)
    if (offset < count) samples[offset] = 1;
}

std::optional<SamplePool> decode(const std::string& path) {
  if (IsWavFile(path)) return ReadWaveFile2(path);
  if (IsSavFile(path)) return ReadSavFile(path);
  return std::nullopt;  // ".flv": no decoder
}

// x[i] := x[i+1] - 0.9 x[i], the signal moving one sample earlier; the last sample stays.
void preEmphasise(std::vector<std::int16_t>& s) {
  // Working forwards in place is sound because s[i + 1] is still unfiltered when it is read. Two
  // samples of 1000 give 1000 - 900 = 100. Writing i + 1 < size also covers an empty vector.
  for (std::size_t i = 0; i + 1 < s.size(); ++i) s[i] = sat16(static_cast<std::int64_t>(s[i + 1] - 0.9 * s[i]));
}

// The speech region from "<path>.info": up to two little-endian int32.
std::optional<SpeechRegion> readInfoFile(const std::string& path) {
  std::ifstream in(path + ".info", std::ios::binary);
  if (!in) return std::nullopt;
  SpeechRegion region;
  std::int32_t* fields[] = {&region.start, &region.length};
  for (std::int32_t* field : fields) {
    unsigned char b[4];
    // A short file ends the loop, and the fields not read keep their initial values.
    if (!in.read(reinterpret_cast<char*>(b), 4)) break;
    *field = static_cast<std::int32_t>(std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
                                       std::uint32_t{b[3]} << 24);
  }
  return region;
}

// Marks silent 200-sample blocks; returns the largest block mean magnitude.
std::int64_t markSilentBlocks(std::vector<std::int16_t>& s) {
  // The last two full blocks and any remainder are left out: 3000 samples make 15 blocks, of which
  // 13 are examined.
  const int blocks = static_cast<int>(s.size()) / kBlock - 2;
  std::int64_t loudest = 0;
  for (int b = 0; b < blocks; ++b) {
    std::int16_t* block = s.data() + b * kBlock;
    // The sum is taken before marking, so the marks do not count towards the loudness.
    const std::int64_t sum = absSum(block, kBlock);
    if (sum < 10) markSilence(block, kBlock);
    loudest = std::max(loudest, sum / kBlock);
  }
  return loudest;
}

void normaliseLoudness(std::vector<std::int16_t>& s, std::int64_t loudestBlockMean) {
  // Without a block mean of at least 1 there is nothing to scale by, and the division below would
  // be by zero.
  if (loudestBlockMean == 0) return;
  // The product is formed in 64 bits and then saturated. With a loudest mean of 1500 samples
  // double, so 20000 would become 40000 and is limited to 32767.
  for (std::int16_t& x : s) x = sat16(x * std::int64_t{kTargetBlockMean} / loudestBlockMean);
}

}  // namespace

int RecoFA::init(const RecoFAConfig& config, const std::string& path) {
  if (config.encoding != 0 || config.samplesPerFrame <= 0) return kRecoFAFailure;
  config_ = config;
  path_ = path;
  lastFrame_.clear();
  pool_.reset();
  badAudio_ = false;
  std::ifstream probe(path, std::ios::binary);
  filePresent_ = static_cast<bool>(probe);
  wholeFile_ = filePresent_ && IsFlvWavFile(path);
  state_ = kInitialised;
  return kRecoFASuccess;
}

int RecoFA::open() {
  if (state_ != kInitialised) return kRecoFAWrongState;
  if (filePresent_) {
    file_.open(path_, std::ios::binary);
    if (!file_) return kRecoFAFailure;
    // Starts as zeros, so a repeat requested before any frame was delivered gives silence.
    lastFrame_.assign(config_.samplesPerFrame, 0);
  }
  state_ = kOpen;
  return kRecoFASuccess;
}

int RecoFA::start() {
  if (state_ != kOpen) return kRecoFAWrongState;
  if (!filePresent_) return kRecoFAFailure;
  state_ = kStarted;
  return kRecoFASuccess;
}

int RecoFA::getframe(std::int16_t* frame, int /*blocking*/, int& queued) {
  queued = 0;
  if (state_ != kStarted) return kRecoFAWrongState;
  if (!filePresent_) return kRecoFANoFile;
  if (!wholeFile_) return deliverRaw(frame);
  // badAudio_ remembers a failed preparation, so the file is not decoded again on each further
  // request until it is closed and reopened.
  if (!pool_ && !badAudio_) badAudio_ = prepareWholeFile() != kRecoFASuccess;
  if (badAudio_) {
    repeatLastFrame(frame);
    return kRecoFABadAudio;
  }
  return deliverFromPool(frame);
}

int RecoFA::stop() {
  if (state_ != kStarted) return kRecoFAWrongState;
  // Reading past the end leaves the stream in a failed state in which seekg has no effect, so the
  // flags are cleared first.
  file_.clear();
  file_.seekg(0);
  state_ = kOpen;
  return kRecoFASuccess;
}

int RecoFA::close() {
  if (state_ != kOpen) return kRecoFAWrongState;
  pool_.reset();
  badAudio_ = false;
  if (file_.is_open()) file_.close();
  lastFrame_.clear();
  state_ = kInitialised;
  return kRecoFASuccess;
}

int RecoFA::prepareWholeFile() {
  std::optional<SamplePool> pool = decode(path_);
  if (!pool || pool->count() < kMinimumSamples) return kRecoFABadAudio;
  std::vector<std::int16_t>& s = pool->samples;
  preEmphasise(s);
  const std::optional<SpeechRegion> info = readInfoFile(path_);
  // The region is determined before marking and scaling, so endpointing2 receives filtered samples
  // that are not yet normalised.
  const SpeechRegion region = info ? *info : endpointing2(*pool);
  normaliseLoudness(s, markSilentBlocks(s));

  const std::int64_t count = pool->count();
  std::int64_t start = region.start;
  const std::int64_t length = region.length;
  // The tail is what follows the speech. A region shorter than 10 samples, or one running past the
  // end, counts as having none.
  std::int64_t tail = (start + length <= count && length >= 10) ? count - start - length : 0;
  // A recording whose speech region reaches its end (a button let go as the word ends) is closed
  // with the silence every other recording keeps after its speech, so that its last word ends
  // into silence as the models learnt words do instead of at the edge of the input.
  const bool speechToTheEnd = length >= 10 && start < count && start + length >= count;
  closingFrames_ =
      config_.closingSilence && speechToTheEnd ? ceilDiv(kSamplesAfterSpeech, config_.samplesPerFrame) : 0;
  start = std::max<std::int64_t>(start, 0);
  tail = std::max<std::int64_t>(tail - kSamplesAfterSpeech, 0);
  cursor_ = 0;
  consumed_ = 0;
  if (start > 0) {
    cursor_ = start;
    // Skipped samples count as consumed at once. With 10000 samples, start 2000 and length 5000,
    // the tail is 3000 less 1000, so consumed_ starts at 4000 and 6000 samples remain: the speech
    // and 1000 after it.
    consumed_ = start + tail;
  }
  pool_ = std::move(pool);
  return kRecoFASuccess;
}

int RecoFA::deliverFromPool(std::int16_t* frame) {
  const int n = config_.samplesPerFrame;
  // A remainder shorter than one frame is not delivered.
  if (pool_->count() - consumed_ - n < 0) {
    if (closingFrames_ > 0) {
      // The closing frames are handed out one per call before the end is reported.
      --closingFrames_;
      std::fill(frame, frame + n, std::int16_t{0});
      markSilence(frame, n);
      std::copy(frame, frame + n, lastFrame_.begin());
      return kRecoFASuccess;
    }
    repeatLastFrame(frame);
    return kRecoFAEnd;
  }
  const std::int16_t* from = pool_->samples.data() + cursor_;
  std::copy(from, from + n, frame);
  // The copy is taken before markIfSilent, so a repeated frame carries the pool's samples without
  // marks added at delivery.
  std::copy(from, from + n, lastFrame_.begin());
  cursor_ += n;
  consumed_ += n;
  // Frames need not line up with the 200-sample blocks marked earlier, so each one is tested
  // again.
  markIfSilent(frame);
  return kRecoFASuccess;
}

int RecoFA::deliverRaw(std::int16_t* frame) {
  const int n = config_.samplesPerFrame;
  std::vector<unsigned char> bytes(2 * static_cast<std::size_t>(n));
  // A partial read also fails, so an incomplete last frame counts as the end.
  if (!file_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    repeatLastFrame(frame);
    return kRecoFAEnd;
  }
  for (int i = 0; i < n; ++i) frame[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  std::copy(frame, frame + n, lastFrame_.begin());
  markIfSilent(frame);
  return kRecoFASuccess;
}

// Writes samplesPerFrame values, the size lastFrame_ is given in open.
void RecoFA::repeatLastFrame(std::int16_t* frame) const { std::copy(lastFrame_.begin(), lastFrame_.end(), frame); }

void RecoFA::markIfSilent(std::int16_t* frame) const {
  const int n = config_.samplesPerFrame;
  if (absSum(frame, n) < 10) markSilence(frame, n);
}

}  // namespace asr
