// Post-utterance channel adaptation.
//
// JAC_update force-aligns the recognised models against the utterance's
// stored feature vectors, runs a scaled forward-backward pass over every
// aligned model segment, accumulates first- and second-order statistics of
// the mismatch between the compensated model means and the observed log mel
// spectra, and moves the log mel channel offset by one shrunk Newton step.
// On the same pass it feeds the confidence measure, computes the utterance's
// confidence score once, keeps a confidence per phone and per word, and
// undoes the channel change for short or doubtful utterances.
// The recognition session does not call it; the engine offers it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engines/recogniser/asr/engine/SearchMemory.h"

namespace asr {

class JacUpdate {
 public:
  static constexpr int kScratch = 10000;
  static constexpr int kNetWords = 512;
  static constexpr std::array<std::int64_t, 26> kPriorChannelInvvar = {
      4179, 7023, 8192, 7574, 8192, 8888, 10579, 9678, 8192, 8192, 12800, 12800, 12800,
      12800, 14183, 14183, 8192, 17716, 10579, 7574, 7574, 9678, 10579, 9678, 8192, 568890};

  // 0 done, 1 a segment does not fit the scratch area, 9 the utterance does not qualify or cannot be aligned.
  static std::int32_t run(SearchMemory& mem);

  // Steps, exposed for tests.
  static int jac_force_alignment(SearchMemory& mem);
  static int JAC_make_net(SearchMemory& mem, int lastModel, int& used, std::vector<std::int16_t>& block, int capacity);
  static int process_a_file_1(SearchMemory& mem, int frames, int first);
  static std::int64_t EM_beta(const std::int16_t* obs, std::int16_t* beta, int length, const HmmView& hmm,
                              std::int16_t* scales);
  static void EM_alpha_t(const std::int16_t* obs, std::int16_t* alpha, int t, int length, const HmmView& hmm,
                         const std::int16_t* scales);
  static std::int64_t cm_acc_seg_ratio_to_antimodel(SearchMemory& mem, int code, int first, int end,
                                                    std::int64_t score);

 private:
  struct Segment {
    int code, first, length;
  };
  static int scoreSegment(SearchMemory& mem, const Segment& segment, std::vector<std::int16_t>& scratch,
                          std::array<std::int64_t, 2 * kMaxFilters>& work, std::uint16_t& frameTotal,
                          std::int64_t& scoreTotal);
  static void update_statistics(SearchMemory& mem, const HmmView& hmm, const std::int16_t* obs, const std::int16_t* beta,
                                int first, int length, std::int16_t* alpha, const std::int16_t* scales,
                                std::array<std::int64_t, 2 * kMaxFilters>& work);
  static void ijac_update_t(SearchMemory& mem, const HmmView& hmm, const std::int16_t* obs, const std::int16_t* alpha,
                            const std::int16_t* beta, int t, int length, const std::int16_t* vector,
                            const std::int16_t* logMel, std::array<std::int64_t, 2 * kMaxFilters>& work);
  static void recordPhone(SearchMemory& mem, const Segment& segment, std::int64_t score, std::int64_t anti);
  static void wordConfidences(SearchMemory& mem);
  static void adaptChannel(SearchMemory& mem, const std::array<std::int16_t, kMaxFilters>& before,
                           const std::array<std::int64_t, 2 * kMaxFilters>& work, std::uint16_t frameTotal);
  static void cm_backup_adp(SearchMemory& mem);
  static void cm_restore_adp(SearchMemory& mem);
};

// The table-of-operations entry: JacUpdate::run.
std::int32_t JAC_update(SearchMemory& mem);

}  // namespace asr
