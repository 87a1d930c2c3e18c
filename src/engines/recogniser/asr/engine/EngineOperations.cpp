/*
 * Carries out the engine's operations on a SearchMemory that the caller owns, mostly by handing
 * each to the part of it that does the work. OpenASR loads the models, sets the start values and
 * allocates the working memory. Each utterance then runs OpenSearchEngine, CallSearchEngine for
 * its frames and CloseSearchEngine, after which the results can be read. CloseASR gives the models
 * and search area back to the process-wide store. Failures are reported as status codes, with
 * success being 100 and not 0.
 */
#include "engines/recogniser/asr/engine/EngineOperations.h"
#include "engines/EngineConsole.h"

#include <cstdio>
#include <fstream>
#include <new>

#include "engines/recogniser/asr/GaussianScore.h"
#include "engines/recogniser/asr/ModelLoader.h"
#include "engines/recogniser/asr/VectorPacking.h"
#include "engines/recogniser/asr/engine/EngineStatus.h"
#include "engines/recogniser/asr/engine/EngineStore.h"
#include "engines/recogniser/asr/engine/FramePass.h"

namespace asr {
namespace {

// An empty folder stays empty, since adding a slash would turn a relative path into the root.
std::string withSlash(const std::string& folder) {
  return !folder.empty() && folder.back() != '/' && folder.back() != '\\' ? folder + "/" : folder;
}

// Accepts 1 to 10, 13 and 16, as far as kMaxCepstra allows.
bool supportedStaticCount(int n) { return n >= 1 && n <= kMaxCepstra && (n == 13 || n == 16 || n <= 10); }

}  // namespace

std::int32_t readGrammarLength(const std::string& folder) {
  std::ifstream in(folder + "/sent_len.bin", std::ios::binary);
  unsigned char b[4] = {};
  if (!in.read(reinterpret_cast<char*>(b), 4)) return 0;
  // The bytes are little-endian. A set top bit gives a negative length, which the range test turns
  // into 0 as it does 51 and above.
  const auto length = static_cast<std::int32_t>(std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
                                                std::uint32_t{b[3]} << 24);
  return length < 0 || length > 50 ? 0 : length;
}

// The order matters: the network view needs loaded models, Init_Search needs a valid network and
// resets the result, and AllocateRecoMemory then sizes the buffers from both. A memoryWords below
// the minimum returns before mem is touched.
int OpenASR(const std::string& folder, std::int32_t memoryWords, SearchMemory& mem) {
  if (memoryWords < SearchMemory::kMinimumWords) return kMemoryTooSmall;
  mem.secondTransitions.clear();
  const std::int32_t grammarLength = readGrammarLength(folder);
  const int loaded = EngineStore::process().open(withSlash(folder), mem);
  if (loaded != kModelLoadSuccess) return loaded;
  // The view is built on the addresses of mem's own models, so it has to be rebuilt after each
  // load and is tied to this SearchMemory object.
  mem.network = SymbolNetwork(&mem.models.network, &mem.models);
  if (!mem.models.hasNetwork() || !supportedStaticCount(mem.models.staticCount) || !mem.network.validate()) {
    // Models that loaded but cannot be used are released, and the record of their files is cleared
    // with them, so that mem does not claim files whose models are gone.
    free_models(mem.models);
    mem.modelFiles = FolderFiles{};
    return kModelLoadFailed;
  }
  mem.memoryWords = memoryWords;
  Init_Search(mem, K_mean.data());
  // Set after Init_Search, once the scorer has been attached to the new models.
  mem.scorer.setGrammarLength(grammarLength);
  const int status = AllocateRecoMemory(mem, SearchMemory::kMaxFrames, folder);
  if (status == eRecoEngineSuccess) SetDefault(mem);
  return status;
}

// Puts the engine in its state before the first utterance. The caller's means must hold at least
// n() values, or eight if n() is larger; coefficients beyond K_mean's size keep a mean of 0.
int Init_Search(SearchMemory& mem, const std::int16_t* means) {
  mem.switchWord = 2;
  mem.scorer.attach(&mem.models);
  mem.scorer.settleMeansWith(&mem.jac, &mem.models);
  mem.scorer.forgetFiller();
  mem.scorer.setFillerLevel(0);
  // Replaces the whole result, so this has to come before AllocateRecoMemory, which allocates the
  // result's arrays.
  mem.result = TraceResult{};
  mem.result.flags = 0;
  mem.result.realSpeechFrames = 0;
  dim_p2_init(mem.n(), mem.frontEnd);
  mem.jac.configure(mem.frontEnd);
  mem.cepstralMean.fill(0);
  for (int i = 0; i < mem.n() && i < static_cast<int>(K_mean.size()); ++i) mem.cepstralMean[static_cast<std::size_t>(i)] = means[i];
  mem.volume = VolumeRange{};
  // Stored times 64, so GetRecoPrune reports -3.
  mem.prune = -3 * 64;
  mem.transitionWeight = 0;
  mem.nbestOn = 0;
  mem.alignMode = 0;
  mem.confidenceScore = 0;
  return eRecoEngineSuccess;
}

// Gives the history one row of n() values per frame, then allocates the search area and the
// result. After a failure, what was already allocated stays in mem.
int AllocateRecoMemory(SearchMemory& mem, int frames, const std::string& folder) {
  mem.folder = folder;
  try {
    mem.history.assign(static_cast<std::size_t>(frames) * static_cast<std::size_t>(mem.n()), 0);
  } catch (const std::bad_alloc&) {
    return kAllocationFailed;
  }
  engines::console("...symz %d\n", mem.capacities.entries);
  // Three extra entries are reckoned for each set and one for the whole table: 10 symbols per set
  // and 4 sets give 13 * 4 + 1 = 53.
  const int tableSize = (mem.network.symbolsPerSet() + 3) * mem.network.setCount() + 1;
  if (!mem.search.allocate(mem.capacities, tableSize) ||
      !mem.result.allocate(mem.capacities.models, mem.capacities.words)) {
    return kAllocationFailed;
  }
  engines::console("search area: %d word ends, %d symbol entries, %d state cells, %d time cells\n", mem.capacities.wordEnds,
              mem.capacities.entries, mem.capacities.states, mem.capacities.times);
  return eRecoEngineSuccess;
}

void SetDefault(SearchMemory& mem) {
  mem.jac.JAC_set_default_params();
  mem.detector.set_default_uttdet();
  mem.cm.cm_set_param(-90, 20);
}

void CloseASR(SearchMemory& mem) {
  EngineStore::process().close(mem);  // the models and the search area serve the next engine
  // The old view points into the models just handed back, so it is replaced by an empty one.
  mem.network = SymbolNetwork();
  // Swapping with an empty vector releases the memory, where clear() would keep the capacity.
  std::vector<std::int16_t>().swap(mem.history);
  mem.secondTransitions.clear();
  mem.folder.clear();
}

// Resets what belongs to a single utterance: counters, sample extremes, detector, confidence
// accumulators and search area. Settings such as prune, transition weight and N-best stay, so they
// need not be set again for each utterance. Without the cm_init call, computed would stay set and
// the next utterance would get no new confidence score.
int OpenSearchEngine(SearchMemory& mem) {
  mem.searched = 0;
  mem.analysed = 0;
  mem.firstFrame = 1;
  mem.ringIndex = 0;
  mem.largestSample = 0;
  mem.smallestSample = 0;
  mem.historyPos = 0;
  mem.cycleCount = 0;
  mem.preMemory = 0;
  mem.detector.init_uttdet();
  mem.result.nbest.count = 0;
  mem.cm.cm_init();
  mem.confidenceScore = 0;
  mem.jac.startUtterance();
  mem.search.reset();
  return eRecoEngineSuccess;
}

int CallSearchEngine(const std::int16_t* frame, SearchMemory& mem, std::int32_t queued, int) {
  // Stored before the pass runs, so that the pass finds the current count in mem.
  mem.queued = queued;
  return FramePass::MP_CallEachPass(frame, mem, 1);
}

int CloseSearchEngine(int status, SearchMemory& mem) {
  // The remaining frames are searched only while all is well. The trace-back is called in either
  // case and receives the earlier error or the outcome of this search.
  if (status == eRecoEngineSuccess) status = FramePass::searchRemaining(mem);
  return TraceBack::CloseSearchEngine(status, mem);
}

int search_a_frame(const std::int16_t* features, int hasFeatures, int t, SearchMemory& mem) {
  // Without features the call is the closing pass at time t, and the features pointer is not used.
  if (hasFeatures == 0) return TraceBack::lastPass(t, mem);
  return mem.search.searchFrame(features, t, mem);
}

void SetFillerlevel(std::int32_t level, SearchMemory& mem) { mem.scorer.setFillerLevel(level); }

std::int16_t SpeechDetected(const SearchMemory& mem) { return mem.detector.SpeechDetected(); }
std::int16_t SpeechEnded(const SearchMemory& mem) { return mem.detector.SpeechEnded(); }
std::int16_t SADState(const SearchMemory& mem) { return mem.detector.SADState(); }

int JAC_load(const std::string& path, SearchMemory& mem, const std::string&, const std::string&) {
  mem.jac.settleAll(mem.models);  // due means keep the channel offset they were scheduled with
  return mem.jac.JAC_load(path, mem.cm, mem.switchWord);
}

int JAC_save(const std::string& path, SearchMemory& mem) { return mem.jac.JAC_save(path, mem.cm); }

int JAC_clear(SearchMemory& mem) {
  // As in JAC_load, due means are settled before the compensation they depend on changes.
  mem.jac.settleAll(mem.models);
  mem.jac.JAC_clear(mem.switchWord);
  return 0;
}

std::int16_t GetConfidenceScore(const SearchMemory& mem) {
  return ConfidenceMeasure::GetConfidenceScore(mem.result.flags, mem.cm.computed != 0, mem.confidenceScore);
}

std::int16_t GetFrameCount(const SearchMemory& mem) { return mem.searched; }
std::int64_t GetTotalScore(const SearchMemory& mem) { return mem.result.totalScore; }
std::int16_t GetCycleCount(const SearchMemory& mem) { return mem.cycleCount; }
std::int16_t GetVolumeStatus(const SearchMemory& mem) { return mem.volumeStatus; }
std::int16_t GetMaxFrames(const SearchMemory&) { return SearchMemory::kMaxFrames; }

std::int16_t GetSearchMemorySize(const SearchMemory& mem) {
  // The peak is capped before narrowing, so a use of 40000 reads as 32767 instead of turning
  // negative.
  return static_cast<std::int16_t>(std::min(mem.search.peakUse(), 32767));
}

// The factor of 64 leaves room for values from -512 to 511 in 16 bits; the getter's shift by 6
// undoes it, for negative values too.
void SetRecoPrune(SearchMemory& mem, std::int16_t value) { mem.prune = static_cast<std::int16_t>(value * 64); }
std::int16_t GetRecoPrune(const SearchMemory& mem) { return static_cast<std::int16_t>(mem.prune >> 6); }
void SetRecoTransiWeight(SearchMemory& mem, std::int16_t value) { mem.transitionWeight = static_cast<std::int16_t>(value * 64); }
std::int16_t GetRecoTransiWeight(const SearchMemory& mem) { return static_cast<std::int16_t>(mem.transitionWeight >> 6); }
void SetRecoSAD(SearchMemory& mem, const std::array<std::int16_t, 5>& values) { mem.detector.SetRecoSAD(values); }
std::array<std::int16_t, 5> GetRecoSAD(const SearchMemory& mem) { return mem.detector.GetRecoSAD(); }
void SetRecoJAC(SearchMemory& mem, const std::array<std::int16_t, 7>& values) { mem.jac.SetRecoJAC(values); }
std::array<std::int16_t, 7> GetRecoJAC(const SearchMemory& mem) { return mem.jac.GetRecoJAC(); }
void SetRecoJacRate(SearchMemory& mem, std::int16_t rate) { mem.jac.settings[0] = rate; }
std::int16_t GetRecoJacRate(const SearchMemory& mem) { return mem.jac.settings[0]; }
void SetRecoSBC(SearchMemory& mem, std::int16_t value) { mem.sbc = value; }
std::int16_t GetRecoSBC(const SearchMemory& mem) { return mem.sbc; }

void SetRecoVolRange(SearchMemory& mem, const std::array<std::int16_t, 2>& values) {
  // The limits are unsigned but travel in signed 16-bit slots, so the casts keep the bit pattern:
  // 40000 is passed as -25536. GetRecoVolRange casts back the same way.
  asr::SetRecoVolRange(mem.volume, static_cast<std::uint16_t>(values[0]), static_cast<std::uint16_t>(values[1]));
}

std::array<std::int16_t, 2> GetRecoVolRange(const SearchMemory& mem) {
  std::uint16_t low = 0, high = 0;
  asr::GetRecoVolRange(mem.volume, low, high);
  return {static_cast<std::int16_t>(low), static_cast<std::int16_t>(high)};
}

void SetRecoNBest(SearchMemory& mem, std::int16_t on) { mem.nbestOn = on; }
std::int16_t GetRecoNBest(const SearchMemory& mem) { return mem.nbestOn; }
void SetRecoCM(std::int16_t adaptation, std::int16_t nbest, SearchMemory& mem) { mem.cm.cm_set_param(adaptation, nbest); }

void GetRecoCM(std::int16_t& adaptation, std::int16_t& nbest, const SearchMemory& mem) {
  adaptation = mem.cm.adaptationThreshold;
  nbest = mem.cm.nbestThreshold;
}

// Unpacks each stored frame once and scores it against every emitting state. The caller provides
// emitting() * count values in out, frames first to first + count - 1 must lie in the history, and
// n must be the row length the history was allocated with and at most kMaxCepstra.
void observation_likelihood(int first, int count, const HmmView& hmm, std::int16_t* out, int n, const SearchMemory& mem) {
  std::array<std::int16_t, 2 * kMaxCepstra> vector{};
  // A null pointer tells the unpacking that the models bring no mean shifts.
  const std::int16_t* shifts = mem.models.meanShifts.empty() ? nullptr : mem.models.meanShifts.data();
  for (int f = 0; f < count; ++f) {
    vector_unpacking(mem.history.data() + static_cast<std::size_t>(first + f) * static_cast<std::size_t>(n), vector.data(),
                     shifts, n);
    for (int s = 0; s < hmm.emitting(); ++s) {
      int component = 0;
      // Scores of one state lie together: with count 5, state 2 and frame 3 go to out[13]. The
      // vector has 2 * n values, twice the length of a stored row. The component reported by the
      // scorer is not needed here.
      out[s * count + f] = hlr_gauss_obs_score_f(vector.data(), hmm.densities[s], kGaussLogAdd, component, 2 * n, mem.models);
    }
  }
}

// An exact fit counts as fitting, so 1 means that need does not exceed the capacity.
int cap_in_check(const char*, std::uint16_t need, std::uint16_t capacity) { return need <= capacity ? 1 : 0; }

}  // namespace asr
