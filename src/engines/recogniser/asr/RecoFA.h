// The recogniser's frame source: turns one recorded file into 160-sample
// frames (20 ms at 8000 Hz, 16-bit mono).
//
// Wave (".wav"/".WAV") and ".sav"/".SAV" files are read whole on the first
// frame request: pre-emphasised (x[i] = x[i+1] - 0.9 x[i]), their speech
// region taken from "<path>.info" (start offset then length in samples, two
// little-endian int32) or found by endpointing2, silent 200-sample blocks
// marked with a faint fixed pattern, the loudness scaled so the loudest block
// has a mean magnitude of about 3000, and then only the frames of the region
// delivered, with up to 1000 samples after it. A recording whose region
// reaches its end gets those 1000 samples as marked silent frames instead.
// A recording shorter than 3000 samples, a wave file with a damaged or
// unsupported header and a ".flv" file (no decoder) are refused:
// getframe returns kRecoFABadAudio. Any other existing file is read frame by
// frame as raw little-endian 16-bit samples.
//
// Life cycle (operation names of the engine interface in brackets):
//   init [RecoFA_init] -> state 1, open [RecoFA_open] -> 2,
//   start [RecoFA_start] -> 3, getframe [RecoFA_getframe] until non-zero,
//   stop [RecoFA_stop] -> 2, close [RecoFA_close] -> 1.
// An operation called in the wrong state returns kRecoFAWrongState.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engines/recogniser/asr/SamplePool.h"

namespace asr {

enum RecoFAStatus : int {
  kRecoFASuccess = 0,
  kRecoFAFailure = 1,
  kRecoFAWrongState = 3,
  kRecoFANoFile = 5,
  kRecoFAEnd = 7,        // no full frame left; the output holds the previous frame
  kRecoFABadAudio = 9,   // the recording could not be decoded or is too short
};

struct RecoFAConfig {
  std::int32_t sampleRate = 8000;
  std::int32_t encoding = 0;  // 0 = 16-bit linear, the only one accepted
  std::int32_t samplesPerFrame = 160;
  // Whether a whole-file recording whose speech region reaches its end is closed with silent
  // frames (see above). Training reads its recordings as they are.
  bool closingSilence = true;
  // Live-capture settings, kept for the session's parameter record; file mode ignores them.
  std::int32_t circularFrames = 100;
  std::int32_t captureFrames = 10;
  std::int32_t periodMicros = 20000;
  std::int32_t captureExtra = 20;
};

class RecoFA {
 public:
  enum State : std::uint32_t { kSettingUp = 0, kInitialised = 1, kOpen = 2, kStarted = 3 };

  static constexpr std::int32_t kMinimumSamples = 3000;

  // Stores the settings and checks the path once: file-present and whole-file
  // mode are decided here. 1 for an unsupported encoding or frame length.
  int init(const RecoFAConfig& config, const std::string& path);
  // 0; 1 when the file cannot be opened again; without a file it still succeeds.
  int open();
  // 0; 1 without a file.
  int start();
  // One frame of samplesPerFrame samples into `frame`; queued is set to 0.
  // The blocking flag has no effect on files.
  int getframe(std::int16_t* frame, int blocking, int& queued);
  // Rewinds the file.
  int stop();
  // Frees the decoded recording and closes the file.
  int close();

  State state() const { return state_; }
  bool filePresent() const { return filePresent_; }
  bool wholeFileMode() const { return wholeFile_; }
  const RecoFAConfig& config() const { return config_; }
  const std::string& path() const { return path_; }

 private:
  int prepareWholeFile();
  int deliverFromPool(std::int16_t* frame);
  int deliverRaw(std::int16_t* frame);
  void repeatLastFrame(std::int16_t* frame) const;
  void markIfSilent(std::int16_t* frame) const;

  RecoFAConfig config_;
  std::string path_;
  State state_ = kSettingUp;
  bool filePresent_ = false;
  bool wholeFile_ = false;
  bool badAudio_ = false;
  std::ifstream file_;
  std::vector<std::int16_t> lastFrame_;
  std::optional<SamplePool> pool_;
  std::int64_t consumed_ = 0;
  std::int64_t cursor_ = 0;
  int closingFrames_ = 0;  // silent frames still to deliver after the last
};

}  // namespace asr
