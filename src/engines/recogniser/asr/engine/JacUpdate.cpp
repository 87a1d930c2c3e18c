/*
 * Learns a channel correction and confidences from an utterance already searched, working entirely
 * on the state held in SearchMemory. run is the driver: it swaps in a one-path network to get
 * model boundaries, then hands the resulting segments one by one to scoreSegment, which adds to
 * shared sums in work, frameTotal and scoreTotal. The backward pass must precede the forward pass
 * inside a segment, because it produces the scales both use. Word confidences and the confidence
 * status need the finished segment loop, and they in turn come before the choice between
 * adaptChannel and restoring the saved channel and statistics.
 */
#include "engines/recogniser/asr/engine/JacUpdate.h"
#include "engines/recogniser/asr/Saturate.h"
#include "engines/EngineConsole.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engines/recogniser/asr/FixedLog.h"
#include "engines/recogniser/asr/FixedPointMath.h"
#include "engines/recogniser/asr/GaussianScore.h"
#include "engines/recogniser/asr/VectorPacking.h"
#include "engines/recogniser/asr/engine/EngineOperations.h"
#include "engines/recogniser/asr/engine/EngineStatus.h"

namespace asr {
namespace {

// Stands for a log probability of zero: a missing arc, or a sum with no terms yet.
constexpr std::int16_t kNone = -32768;

// Log-add accumulation starting from -32768.
struct LogSum {
  std::int16_t value = kNone;
  // Terms arrive as 64-bit sums so that adding several 16-bit logs cannot wrap; a term under the
  // 16-bit range saturates to -32768 and is then the same as kNone.
  void add(std::int64_t term) { value = hlr_logsum(value, sat16(term)); }
};

// History is one flat array with n packed words to a frame, so frame 3 starts at word 3n. Callers
// here pass a buffer of 2 * kMaxCepstra words. Null shifts tell vector_unpacking that the models
// bring no mean shifts.
void unpackFrame(const SearchMemory& mem, int frame, std::int16_t* vector) {
  const int n = mem.n();
  const std::int16_t* shifts = mem.models.meanShifts.empty() ? nullptr : mem.models.meanShifts.data();
  vector_unpacking(mem.history.data() + static_cast<std::size_t>(frame) * static_cast<std::size_t>(n), vector, shifts, n);
}

struct NetBackup {
  SymbolNetwork network;
  std::vector<std::int16_t> answers;
  std::int16_t answerCount = 0;
};

NetBackup JAC_backup_net(const SearchMemory& mem) { return {mem.network, mem.result.answers, mem.result.answerCount}; }

// Puts back just the network and the answer list. The rest of mem.result stays as the alignment
// leaves it, and run reads its segments from there.
void JAC_recover_backuped_net(SearchMemory& mem, const NetBackup& backup) {
  mem.network = backup.network;
  mem.result.answers = backup.answers;
  mem.result.answerCount = backup.answerCount;
}

}  // namespace

std::int32_t JAC_update(SearchMemory& mem) { return JacUpdate::run(mem); }

// Has to run before run scales the channel by settings[4], so that restoring undoes the scaling as
// well. statsWeight needs no copy, since adaptChannel alone changes it here and that call and the
// restore exclude each other.
void JacUpdate::cm_backup_adp(SearchMemory& mem) {
  std::copy(mem.jac.channel.begin(), mem.jac.channel.end(), mem.cm.channelBackup.begin());
  std::copy(mem.jac.stats.begin(), mem.jac.stats.end(), mem.cm.statsBackup.begin());
}

void JacUpdate::cm_restore_adp(SearchMemory& mem) {
  std::copy(mem.cm.channelBackup.begin(), mem.cm.channelBackup.end(), mem.jac.channel.begin());
  std::copy(mem.cm.statsBackup.begin(), mem.cm.statsBackup.end(), mem.jac.stats.begin());
}

// Writes a straight chain of models at block[used]: 7 header words, one offset per model, a start
// record, a stop record and one record per model, the records being 3 words long. For 2 models
// that is 21 words, with start at 9, stop at 12 and models at 15 and 18. Offsets count from the
// network's own first word, not from the block's, so the words can be copied elsewhere. On failure
// neither used nor mem.network has changed.
int JacUpdate::JAC_make_net(SearchMemory& mem, int lastModel, int& used, std::vector<std::int16_t>& block, int capacity) {
  const int count = lastModel + 1;
  const int need = used + 4 * count + 13;
  // The second test compares the full int, because the casts drop the upper bits. In a block of
  // 512 words, 125 models would need 513 and are refused.
  if (cap_in_check("total network memory", static_cast<std::uint16_t>(need), static_cast<std::uint16_t>(capacity)) == 0 ||
      need > static_cast<int>(block.size())) {
    engines::console(" makenet mem: %d %d\n", need, capacity);
    return kAlignNetTooLarge;
  }
  std::int16_t* net = block.data() + used;
  // A reference to the network being replaced, so its totals must be read before mem.network is
  // assigned below.
  const SymbolNetwork& backed = mem.network;
  const auto word = [](int v) { return static_cast<std::int16_t>(v); };
  net[0] = word(backed.modelTotal());
  net[1] = word(count);
  net[2] = 0;
  net[3] = word(backed.setCount());
  net[4] = word(backed.modelsPerSet());
  net[5] = word(count + 7);
  net[6] = word(count + 10);
  for (int j = 0; j < count; ++j) net[7 + j] = word(count + 13 + 3 * j);
  const int start = count + 7, stop = count + 10;
  net[start] = 0, net[start + 1] = 1, net[start + 2] = 0;
  net[stop] = 0, net[stop + 1] = 1, net[stop + 2] = word(count - 1);
  // modelCodes runs from the last model to the first, so it is read backwards: with 2 models,
  // record 0 takes modelCodes[1] and links to record 1, which takes modelCodes[0] and has no
  // successor.
  for (int j = 0; j < count; ++j) {
    std::int16_t* record = net + count + 13 + 3 * j;
    record[0] = mem.result.modelCodes[static_cast<std::size_t>(count - 1 - j)];
    record[1] = j + 1 < count ? 1 : 0;
    record[2] = word(j + 1 < count ? j + 1 : 0);
  }
  // The network refers to mem.alignNet rather than to block, which is a local of
  // jac_force_alignment and gone once that returns.
  mem.alignNet.assign(net, net + (need - used));
  mem.network = SymbolNetwork(&mem.alignNet, &mem.models);
  used = need;
  return eRecoEngineSuccess;
}

// Replays stored frames through the search in time order. Whatever status search_a_frame fails
// with, the caller gets kNoPath.
int JacUpdate::process_a_file_1(SearchMemory& mem, int frames, int first) {
  std::array<std::int16_t, 2 * kMaxCepstra> vector{};
  for (int i = first; i < frames; ++i) {
    unpackFrame(mem, i, vector.data());
    const int status = search_a_frame(vector.data(), 1, i, mem);
    if (status != eRecoEngineSuccess) {
      engines::console(" BT fails at frame %d !!! %d\n\n", i, status);
      return kNoPath;
    }
  }
  return eRecoEngineSuccess;
}

// Expects alignMode to be set already, as run does. From the backup on, each way out puts the
// original network and answers back, including the failures.
int JacUpdate::jac_force_alignment(SearchMemory& mem) {
  const NetBackup backup = JAC_backup_net(mem);
  std::vector<std::int16_t> block(kNetWords, 0);
  int used = 0;
  int status = JAC_make_net(mem, mem.result.modelCount - 1, used, block, kNetWords);
  if (status != eRecoEngineSuccess) {
    engines::console("failed make FA net\n\n");
    JAC_recover_backuped_net(mem, backup);
    return status;
  }
  const int frames = mem.searched;
  // The room needed depends on the network just installed, so this cannot move ahead of
  // JAC_make_net.
  if (!mem.search.fitSymbols((mem.network.symbolsPerSet() + 3) * mem.network.setCount() + 1)) {
    JAC_recover_backuped_net(mem, backup);
    return kAllocationFailed;
  }
  status = process_a_file_1(mem, frames, 0);
  if (status == eRecoEngineSuccess) {
    // A last call without a vector closes the search after the final frame; bestSymbol is read
    // after it, and a negative value means no path reached the end.
    search_a_frame(nullptr, 0, frames - 1, mem);
    status = mem.result.bestSymbol >= 0 ? TraceBack::back_trace_beam(mem.result.bestSymbol, frames - 1, mem) : kNoPath;
  }
  JAC_recover_backuped_net(mem, backup);
  return status;
}

// Backward pass in the log domain. obs and beta are stored state by state, so state i at frame t
// is at i * length + t. Subtracting scales[t] normalises column t, which keeps values within 16
// bits, and scales[length] takes the final sum over the entry arcs; scales therefore needs length
// + 1 words. The scales add up to the segment's log likelihood: for one frame, scales[0] is the
// sum over exits and scales[1] brings in entry and obs.
std::int64_t JacUpdate::EM_beta(const std::int16_t* obs, std::int16_t* beta, int length, const HmmView& hmm,
                                std::int16_t* scales) {
  const int S = hmm.emitting(), L = length;
  LogSum last;
  std::array<std::int16_t, SymbolNetwork::kMaxStates> b{};
  for (int i = 0; i < S; ++i) {
    b[static_cast<std::size_t>(i)] = hmm.exitArc(i) < -32767 ? kNone : hmm.exitArc(i);
    last.add(b[static_cast<std::size_t>(i)]);
  }
  scales[L - 1] = last.value;
  for (int i = 0; i < S; ++i) beta[i * L + L - 1] = sat16(std::int32_t{b[static_cast<std::size_t>(i)]} - scales[L - 1]);
  for (int t = L - 2; t >= 0; --t) {
    LogSum scale;
    for (int i = 0; i < S; ++i) {
      LogSum v;
      for (int j = 0; j < S; ++j) {
        // Missing arcs are skipped rather than added, since a positive obs term on top of -32768
        // would make them look like possible transitions.
        if (hmm.arc(i, j) > kNone) v.add(std::int64_t{hmm.arc(i, j)} + obs[j * L + t + 1] + beta[j * L + t + 1]);
      }
      b[static_cast<std::size_t>(i)] = v.value;
      scale.add(v.value);
    }
    scales[t] = scale.value;
    for (int i = 0; i < S; ++i) beta[i * L + t] = sat16(std::int32_t{b[static_cast<std::size_t>(i)]} - scales[t]);
  }
  LogSum v;
  for (int i = 0; i < S; ++i) {
    if (hmm.entry(i) > kNone) v.add(std::int64_t{hmm.entry(i)} + obs[i * L] + beta[i * L]);
  }
  scales[L] = hlr_logsum(kNone, v.value);
  std::int64_t score = 0;
  for (int t = 0; t <= L; ++t) score += scales[t];
  return score;
}

// Forward pass for one frame, keeping two columns chosen by the parity of t: frame 3 writes column
// 1 and reads column 0. It must therefore be called for t = 0, 1, 2 and so on without gaps, with
// the scales EM_beta produced.
void JacUpdate::EM_alpha_t(const std::int16_t* obs, std::int16_t* alpha, int t, int length, const HmmView& hmm,
                           const std::int16_t* scales) {
  const int S = hmm.emitting(), n = hmm.states, L = length;
  std::int16_t* column = alpha + (t & 1) * n;
  const std::int16_t* previous = alpha + ((t + 1) & 1) * n;
  for (int j = 0; j < S; ++j) {
    if (t == 0) {
      const std::int64_t start = hmm.entry(j) < -32767 ? kNone : std::int64_t{hmm.entry(j)} + obs[j * L];
      // Frame 0 takes off scales[L] and frame t takes off scales[t - 1], while beta at t carries
      // scales[t] to scales[L - 1]. Alpha plus beta thus has each scale removed once and is
      // directly the log posterior of the state.
      column[j] = sat16(start - scales[L]);
    } else {
      LogSum v;
      for (int i = 0; i < S; ++i) {
        if (hmm.arc(i, j) > kNone) v.add(std::int64_t{previous[i]} + hmm.arc(i, j));
      }
      column[j] = sat16(std::int64_t{v.value} + obs[j * L + t] - scales[t - 1]);
    }
  }
  if (t == L - 1) {
    LogSum w;
    for (int i = 0; i < S; ++i) {
      if (hmm.exitArc(i) > kNone) w.add(std::int64_t{column[i]} + hmm.exitArc(i));
    }
    column[S] = sat16(std::int64_t{w.value} - scales[L - 1]);
  }
}

// Adds one frame's mismatch to work, whose first F entries are first-order sums and the next F
// second-order sums. Model mean and observation go through cos_transform with the same settings,
// so they can be compared filter by filter.
void JacUpdate::ijac_update_t(SearchMemory& mem, const HmmView& hmm, const std::int16_t* obs, const std::int16_t* alpha,
                              const std::int16_t* beta, int t, int length, const std::int16_t* vector,
                              const std::int16_t* logMel, std::array<std::int64_t, 2 * kMaxFilters>& work) {
  const RecoModels& m = mem.models;
  const JacCompensation& jac = mem.jac;
  const int F = jac.filters(), dim = mem.dim();
  const std::int16_t* column = alpha + (t & 1) * hmm.states;
  for (int s = 0; s < hmm.emitting(); ++s) {
    const int density = hmm.densities[s];
    const std::int16_t* record = m.mixtures.data() + m.densityPositions[static_cast<std::size_t>(density)];
    for (int k = 0; k < record[0]; ++k) {
      int component = k;
      const std::int16_t g = hlr_gauss_obs_score_f(vector, density, kGaussOneComponent, component, dim, m);
      // Alpha already contains the state's observation score; swapping it for the score of one
      // component turns the state's posterior into that component's. Rounding can lift the result
      // above 0, the log of 1, so it is capped there.
      const std::int64_t raw = std::int64_t{g} + column[s] + beta[s * length + t] - obs[s * length + t];
      const std::int16_t occupancy = raw > 0 ? 0 : sat16(raw);
      // Components at or under this floor are dropped before the costly transform and
      // compensation.
      if (occupancy <= jac.settings[1]) continue;
      const std::uint16_t gamma = hlr_expn(occupancy, 6);
      std::array<std::int16_t, kMaxFilters> mu{}, y{};
      std::array<std::uint16_t, kMaxFilters> w{};
      const std::int16_t* clean = m.baseMeans.data() + static_cast<std::size_t>(record[2 + 3 * k]) * static_cast<std::size_t>(dim);
      cos_transform(clean, mu.data(), jac.staticSettings());
      jac.log_spectral_compensation(mu.data(), nullptr, y.data(), nullptr, w.data());
      for (int f = 0; f < F; ++f) {
        const auto fi = static_cast<std::size_t>(f);
        const std::int32_t gw = static_cast<std::int16_t>((std::int64_t{gamma} * w[fi] + 16384) >> 15);
        const std::int32_t dv = static_cast<std::int16_t>(y[fi] - logMel[f]);
        work[fi] += (std::int64_t{gw} * dv + 2048) >> 12;
        // Works out dv + w * (1 - dv), with dv in Q9 and w in Q15. For w = 16384, dv = 0 gives 256
        // and dv = 512 gives 512.
        const std::int32_t h = static_cast<std::int16_t>(dv + ((w[fi] - ((dv * std::int32_t{w[fi]} + 256) >> 9) + 32) >> 6));
        // The shift is 10 here against 12 for the first-order sum, so this one carries two more
        // fraction bits; adaptChannel takes them off again.
        work[static_cast<std::size_t>(F) + fi] += (std::int64_t{h} * gw + 512) >> 10;
      }
    }
  }
}

// Advances alpha and uses it at once, frame by frame, because its column is overwritten two frames
// later. work is added to, not cleared, so it spans the segments of the utterance.
void JacUpdate::update_statistics(SearchMemory& mem, const HmmView& hmm, const std::int16_t* obs,
                                  const std::int16_t* beta, int first, int length, std::int16_t* alpha,
                                  const std::int16_t* scales, std::array<std::int64_t, 2 * kMaxFilters>& work) {
  std::array<std::int16_t, 2 * kMaxCepstra> vector{};
  std::array<std::int16_t, kMaxFilters> logMel{};
  for (int t = 0; t < length; ++t) {
    EM_alpha_t(obs, alpha, t, length, hmm, scales);
    unpackFrame(mem, first + t, vector.data());
    cos_transform(vector.data(), logMel.data(), mem.jac.staticSettings());
    ijac_update_t(mem, hmm, obs, alpha, beta, t, length, vector.data(), logMel.data(), work);
  }
}

// Frames from first up to but not including end feed the segment sums, kept apart for code 0 and
// the other codes. The anti-model sum is returned for recordPhone and is 0 for code 0 or when end
// reaches kFrames.
std::int64_t JacUpdate::cm_acc_seg_ratio_to_antimodel(SearchMemory& mem, int code, int first, int end,
                                                      std::int64_t score) {
  ConfidenceMeasure& cm = mem.cm;
  std::array<std::int16_t, 2 * kMaxCepstra> vector{};
  for (int t = first; t < end; ++t) {
    unpackFrame(mem, t, vector.data());
    // The shift leaves e between -1024 and 1023, so a square adds at most 1048576.
    const std::int64_t e = vector[0] >> 5;
    if (code != 0) {
      cm.segmentSums[0] += e;
    } else {
      cm.segmentSums[1] += e;
      cm.segmentSums[2] += e * e;
    }
  }
  cm.segmentCounts[code != 0 ? 0 : 1] = static_cast<std::int16_t>(cm.segmentCounts[code != 0 ? 0 : 1] + (end - first));
  if (code == 0 || end >= ConfidenceMeasure::kFrames) return 0;
  std::int64_t sum = 0;
  for (int t = first; t < end; ++t) {
    sum += cm.antiScore(t);
    cm.speechFrames = static_cast<std::int16_t>(cm.speechFrames + 1);
  }
  // Background and foreground grow together, so both cover the same segments; those that returned
  // early are in neither.
  cm.background += sum;
  cm.foreground += score;
  return sum;
}

// Stores a phone in the order run visits the segments. Code 0, the two special models and phones
// past the array's end leave no entry, which wordConfidences notices through the count.
void JacUpdate::recordPhone(SearchMemory& mem, const Segment& s, std::int64_t score, std::int64_t anti) {
  if (s.code == 0 || s.code == mem.scorer.fillerModelCode() || s.code == mem.scorer.secondModelCode()) return;
  if (mem.phoneConfidenceCount >= static_cast<int>(mem.phoneConfidences.size())) return;
  PhoneConfidence& p = mem.phoneConfidences[static_cast<std::size_t>(mem.phoneConfidenceCount++)];
  p.score = score;
  p.antiSum = anti;
  p.length = s.length;
  // Average advantage per frame over the anti-model: a score of -5000 against -6000 over 10 frames
  // gives 100.
  p.confidence = static_cast<std::int32_t>(std::clamp<std::int64_t>(s.length ? (score - anti) / s.length : 0, -32000, 32000));
  const int phone = s.code < RecoModels::kPhoneSlots ? mem.models.hmmToPhone[static_cast<std::size_t>(s.code)] : -1;
  p.phone = phone;
  p.name.fill(0);
  if (phone >= 0 && phone < RecoModels::kPhoneSlots) {
    std::memcpy(p.name.data(), mem.models.phoneNames[static_cast<std::size_t>(phone)].data(), RecoModels::PhoneName().size());
    // The copy is of fixed size and may bring no terminator, and the name is printed with %s
    // below.
    p.name[7] = 0;
  }
  engines::console("score: %lld, bkscore: %lld, len: %d, [%d-%d),  phone conf: %d , %s\n", static_cast<long long>(score),
              static_cast<long long>(anti), s.length, s.first, s.first + s.length, p.confidence, p.name.data());
}

// Hands phone confidences to words purely by position: words of 3 and 2 models take entries 0 to 2
// and 3 to 4. If the totals differ, positions would shift onto the wrong word, so the confidences
// stay 0. A word's value is the plain mean over its phones, not weighted by their length.
void JacUpdate::wordConfidences(SearchMemory& mem) {
  const TraceResult& r = mem.result;
  int expected = 0;
  for (int w = 0; w < r.segmentCount; ++w) expected += r.segments[static_cast<std::size_t>(w)].models;
  mem.wordConfidences.assign(static_cast<std::size_t>(std::max<int>(r.segmentCount, 0)), 0);
  if (expected == mem.phoneConfidenceCount) {
    int next = 0;
    for (int w = 0; w < r.segmentCount; ++w) {
      const int models = r.segments[static_cast<std::size_t>(w)].models;
      std::int64_t sum = 0;
      for (int k = 0; k < models; ++k) sum += mem.phoneConfidences[static_cast<std::size_t>(next++)].confidence;
      mem.wordConfidences[static_cast<std::size_t>(w)] = models ? static_cast<std::int32_t>(sum / models) : 0;
    }
  } else {
    engines::console("===WRONG...check %d %d\n", mem.phoneConfidenceCount, expected);
  }
  for (int w = r.segmentCount - 1; w >= 0; --w) {
    const int word = r.segments[static_cast<std::size_t>(w)].word;
    engines::console("%s: %d,  \n", mem.models.wordNames[static_cast<std::size_t>(word)].c_str(),
                mem.wordConfidences[static_cast<std::size_t>(w)]);
  }
}

// Blends the utterance's per-frame means into the running statistics, then takes one step per
// filter of first-order over second-order sum.
void JacUpdate::adaptChannel(SearchMemory& mem, const std::array<std::int16_t, kMaxFilters>& before,
                             const std::array<std::int64_t, 2 * kMaxFilters>& work, std::uint16_t frameTotal) {
  JacCompensation& jac = mem.jac;
  const int F = jac.filters();
  for (int k = 0; k < 2 * F; ++k) {
    const auto ki = static_cast<std::size_t>(k);
    const std::int64_t mean = frameTotal ? work[ki] / frameTotal : 0;
    jac.stats[ki] = q15_x(jac.statsWeight, jac.stats[ki]) + mean;
  }
  const std::uint16_t prior = static_cast<std::uint16_t>(jac.settings[7]);
  for (int f = 0; f < F; ++f) {
    const auto fi = static_cast<std::size_t>(f);
    const std::int64_t second = jac.stats[static_cast<std::size_t>(F) + fi];
    // Too little curvature makes the quotient unreliable, so the filter keeps the channel value it
    // has on entry.
    if (second <= 81) continue;
    std::int64_t numerator = jac.stats[fi];
    // Drops the two extra fraction bits, bringing the second-order sum to the scale of the first.
    std::int64_t denominator = second >> 2;
    if (prior != 0) {
      const std::int64_t p = q15_x(prior, kPriorChannelInvvar[fi]);
      // The prior pulls towards the offset held before the update. With p = 100 and a difference
      // of 64, the numerator gains 100 and the denominator 800; the ratio 1/8 equals 64/512, so
      // the prior alone would ask for the whole way back.
      numerator += (p * (jac.channel[fi] - before[fi]) + 32) >> 6;
      denominator += 8 * p;
    }
    const auto clamp32 = [](std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
    std::int64_t delta = div32_32(clamp32(numerator), clamp32(denominator));
    delta = q15_x(static_cast<std::uint16_t>(jac.settings[5]), delta);
    // The mismatch is model minus observation, so a positive step lowers the channel.
    jac.channel[fi] = static_cast<std::int16_t>(jac.channel[fi] - delta);
  }
  // Set after the blend above, so this weight applies from the next adaptation on.
  jac.statsWeight = static_cast<std::uint16_t>(jac.settings[3]);
}

// Returns 1 when the segment does not fit the scratch area, otherwise 0, also for an empty segment
// that adds nothing.
int JacUpdate::scoreSegment(SearchMemory& mem, const Segment& s, std::vector<std::int16_t>& scratch,
                            std::array<std::int64_t, 2 * kMaxFilters>& work, std::uint16_t& frameTotal,
                            std::int64_t& scoreTotal) {
  const int set = mem.result.setOffset / std::max(mem.network.modelsPerSet(), 1);
  const HmmView hmm = mem.network.hmm(set, s.code);
  const int n = hmm.states, S = n - 1, L = s.length;
  if (L <= 0) return 0;
  // One block holds obs, beta, two alpha columns and the scales, in that order. With 4 states and
  // 100 frames that is 300 + 400 + 8 + 101 = 809 words. A size from 32768 to 65535 turns negative
  // in 16 bits, which the second test catches.
  const auto need = static_cast<std::int16_t>(S * L + n * L + 2 * n + L + 1);
  if (need > kScratch || need < 0) return 1;
  std::int16_t* obs = scratch.data();
  std::int16_t* beta = obs + S * L;
  std::int16_t* alpha = beta + n * L;
  std::int16_t* scales = alpha + 2 * n;
  observation_likelihood(s.first, L, hmm, obs, mem.n(), mem);
  const std::int64_t score = EM_beta(obs, beta, L, hmm, scales);
  if (score < -511999999) return 0;
  update_statistics(mem, hmm, obs, beta, s.first, L, alpha, scales, work);
  frameTotal = static_cast<std::uint16_t>(frameTotal + L);
  scoreTotal += score;
  const std::int64_t anti = cm_acc_seg_ratio_to_antimodel(mem, s.code, s.first, s.first + L, score);
  recordPhone(mem, s, score, anti);
  return 0;
}

std::int32_t JacUpdate::run(SearchMemory& mem) {
  engines::console("IIInsde jacupdate!\n");
  mem.jac.settleAll(mem.models);  // the alignment reads the means, and the channel offset changes below
  mem.phoneConfidenceCount = 0;
  const int frames = mem.searched;
  if (frames > SearchMemory::kMaxFrames || mem.result.startFrame == 0 || frames < 2) return 9;
  // With a nonzero alignMode the segments already in mem.result are used as they are. Otherwise
  // the mode is 2 just during the alignment and goes back to 0 even if that fails.
  if (mem.alignMode == 0) {
    mem.alignMode = 2;
    mem.cm.cm_freeze();
    const int aligned = jac_force_alignment(mem);
    mem.alignMode = 0;
    if (aligned != eRecoEngineSuccess) {
      engines::console("JAC can't align\n");
      mem.cm.components[0] = -30000;
      return 9;
    }
  }
  cm_backup_adp(mem);
  JacCompensation& jac = mem.jac;
  // Taken before the scaling below, since the prior in adaptChannel pulls towards this unscaled
  // offset.
  std::array<std::int16_t, kMaxFilters> before = jac.channel;
  for (int f = 0; f < jac.filters(); ++f) {
    jac.channel[static_cast<std::size_t>(f)] = static_cast<std::int16_t>(
        q15_x(static_cast<std::uint16_t>(jac.settings[4]), jac.channel[static_cast<std::size_t>(f)]));
  }
  std::array<std::int64_t, 2 * kMaxFilters> work{};
  std::uint16_t frameTotal = 0;
  std::int64_t scoreTotal = 0;
  std::vector<std::int16_t> scratch(kScratch, 0);
  const TraceResult& r = mem.result;
  for (int m = 0; m < r.modelCount; ++m) {
    const auto k = static_cast<std::size_t>(m);
    // Models are listed from last to first, so their ends must not rise: after ends of 90, 60 and
    // 30, an entry ending at 45 stops the loop.
    if (m > 0 && r.modelEnd[k] > r.modelEnd[k - 1]) break;
    // Segments longer than the cap are taken over their first `cap` frames for every quantity.
    const int length = std::min<int>(r.modelEnd[k] - r.modelFirst[k], jac.settings[2]);
    const Segment segment{r.modelCodes[k], r.modelFirst[k], length};
    if (scoreSegment(mem, segment, scratch, work, frameTotal, scoreTotal) != 0) return 1;
  }
  wordConfidences(mem);
  mem.cm.cm_update_status(mem.nbestOn != 0, mem.result.nbest.count, mem.confidenceScore);
  // Adapting needs at least 7 frames, flags of 2 or more, a first component above -250 and a score
  // above the threshold. Failing one of them brings back the channel as it was before the scaling.
  if (frames < 7 || mem.result.flags < 2 || mem.cm.components[0] <= -250 ||
      mem.confidenceScore <= mem.cm.adaptationThreshold) {
    cm_restore_adp(mem);
  } else {
    engines::console("--jac estimate: filler %d cm: %d\n", mem.result.flags, mem.confidenceScore);
    adaptChannel(mem, before, work, frameTotal);
  }
  engines::console("Sentence likelihood :%d\n\n", frameTotal ? static_cast<std::int16_t>(scoreTotal / frameTotal) : 0);
  return 0;
}

}  // namespace asr
