// The confidence record of the engine.
//
// During the search it keeps one anti-model score per frame (the filler's
// score, or the best observation score while no filler density is known).
// After an utterance the post-utterance adaptation (JacUpdate) accumulates
// hypothesis and anti-model scores into it and asks it for one confidence
// score (calcConfidence), computed at most once per utterance.
// GetConfidenceScore answers -400 when the path holds no word outside the
// "_" words, the computed score + 2 once computed, and -200 otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

namespace asr {

class ConfidenceMeasure {
 public:
  static constexpr int kFrames = 1000;
  static constexpr int kWords = 40;
  static constexpr std::array<std::int16_t, 3> kAccept = {-4685, 128, 206};   // CM_UV_ACC
  static constexpr std::array<std::int16_t, 3> kReject = {-9793, 5, 412};     // CM_UV_REJ
  static constexpr std::array<std::int16_t, 3> kLogistic = {377, 62, -18};    // CM_LOGIST_PARA

  ConfidenceMeasure();

  void cm_init();            // per utterance
  void setModelDefaults();   // cm_load without a file
  void cm_load(std::istream& in);   // the confidence part of a ".jac" file
  void cm_save(std::ostream& out) const;
  void cm_set_param(std::int16_t adaptation, std::int16_t nbest) { adaptationThreshold = adaptation; nbestThreshold = nbest; }

  // The anti-model slot of a frame, nullptr from frame 1000 on.
  std::int16_t* cm_antiscr(int frame);
  std::int16_t antiScore(int frame) const { return frame >= 0 && frame < kFrames ? antiScores_[frame] : -32767; }
  void cm_freeze() { collecting = 0; }

  // cm_calc_confidence then cm_update_hypo; nbestCount is 0 when N-best is off.
  void cm_update_status(bool nbestOn, int nbestCount, std::int16_t& confidenceScore);
  std::int16_t cm_calc_confidence(bool nbestOn, int nbestCount);
  void cm_update_hypo();

  static std::int16_t GetConfidenceScore(int resultFlags, bool computed, std::int16_t score);
  static std::int16_t rj_dist(std::int16_t x, const std::array<std::int16_t, 3>& model);
  static int phone2group(int phone);
  static int conf2score(int value, int group);
  static int conf2score_antimax(int value, int group);

  std::int16_t collecting = 0;
  std::int16_t computed = 0;
  std::array<std::int16_t, kWords> hypoWords{};
  std::array<std::int16_t, kWords> hypoEnds{};
  std::int16_t hypoCount = 0;
  // Accumulators of the post-utterance adaptation.
  std::int16_t speechFrames = 0;
  std::int64_t foreground = 0;
  std::int64_t background = 0;
  std::array<std::int16_t, 2> segmentCounts{};
  std::array<std::int64_t, 3> segmentSums{};
  std::int16_t deviation = 0;
  std::array<std::int16_t, 5> components{};  // average ratio, deviation, hypothesis ratio, logistic, N-best
  std::array<std::int16_t, 3> accept = kAccept;
  std::array<std::int16_t, 3> reject = kReject;
  std::int16_t modelValue = 0;  // the further stored value
  std::array<std::int16_t, 3> logistic = kLogistic;
  std::array<std::int64_t, 3> logisticSums{};
  std::array<std::int16_t, 26> channelBackup{};
  std::array<std::int64_t, 52> statsBackup{};
  std::int16_t adaptationThreshold = -90;
  std::int16_t nbestThreshold = 20;

 private:
  std::int16_t cm_logistic() const;
  std::array<std::int16_t, kFrames> antiScores_{};
};

}  // namespace asr
