/*
 * Runs the search with two alternating frame buffers, chosen by the parity of t: one holds the
 * previous frame's symbols and state cells, the other is being built. Each frame first carries
 * scores along HMM arcs and into successors, then adds observation scores, computes exits and
 * records word ends. The symbol table describes only the newest frame and is emptied through the
 * list of used symbols. Frame 0 resets everything and enters the start symbols, so it must come
 * before any other frame. A status other than success leaves the frame unfinished.
 */
#include "engines/recogniser/asr/engine/BeamSearch.h"
#include "engines/recogniser/asr/Saturate.h"
#include "engines/EngineConsole.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "engines/recogniser/asr/engine/EngineStatus.h"
#include "engines/recogniser/asr/engine/SearchMemory.h"

namespace asr {
namespace {

constexpr std::int16_t kNone = BeamSearch::kNoScore;

}  // namespace

// Reserves the full capacity for each of the two frames, because either may hold nearly all
// entries at one moment. cellsFor() stays within these sizes, so its growth never reallocates and
// cell pointers remain valid during a frame.
bool BeamSearch::allocate(const Capacities& capacities, int globalSymbols) {
  try {
    halfCapacity_ = capacities.entries / 2;
    stateCapacity_ = capacities.states;
    for (int p = 0; p < 2; ++p) {
      entries_[p].clear();
      entries_[p].reserve(static_cast<std::size_t>(std::max(halfCapacity_, 0)) * 2);
      cells_[p].clear();
      cells_[p].reserve(static_cast<std::size_t>(std::max(stateCapacity_, 0)));
    }
    table_.assign(static_cast<std::size_t>(globalSymbols), -1);
    used_.clear();
    used_.reserve(static_cast<std::size_t>(globalSymbols));
    setBest_.reserve(kReservedSets);
    setPruned_.reserve(kReservedSets);
    wordEnds_.allocate(capacities.wordEnds, capacities.times);
  } catch (const std::bad_alloc&) {
    release();
    return false;
  }
  reset();  // storage kept from an engine before starts as new
  return true;
}

// Swapping with empty vectors gives the memory back, which clear() would not do.
void BeamSearch::release() {
  for (int p = 0; p < 2; ++p) {
    std::vector<SymbolEntry>().swap(entries_[p]);
    std::vector<StateCell>().swap(cells_[p]);
  }
  std::vector<std::int32_t>().swap(table_);
  std::vector<std::int32_t>().swap(used_);
  wordEnds_.allocate(0, 0);
}

// Growth keeps the existing mappings and marks the added symbols as absent with -1.
bool BeamSearch::fitSymbols(int globalSymbols) {
  if (static_cast<std::size_t>(globalSymbols) <= table_.size()) return true;
  try {
    table_.resize(static_cast<std::size_t>(globalSymbols), -1);
    used_.reserve(static_cast<std::size_t>(globalSymbols));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void BeamSearch::reset() {
  clearFrame(0);
  clearFrame(1);
  wordEnds_.reset();
  best_ = previousBest_ = kNone;
  normaliser_ = 0;
  bestExit_ = kNone;
  bestExitSymbol_ = -1;
  exits_ = 0;
  endOfNetwork_ = false;
  compactNext_ = false;
  peakEntries_ = peakStates_ = 0;
  prunedSets_ = 0;
}

int BeamSearch::peakUse() const {
  return 3 * (wordEnds_.peakCells() + peakEntries_ + peakStates_) + 2 * wordEnds_.peakTimes();
}

void BeamSearch::clearFrame(int p) {
  entries_[p].clear();
  cells_[p].clear();
  halfCount_[p][0] = halfCount_[p][1] = 0;
  // Only the symbols touched since the last clearing are reset, which costs far less than wiping
  // the whole table. Whichever parity is cleared, the table loses its mappings, so afterwards it
  // can describe the new frame alone.
  for (std::int32_t g : used_) table_[static_cast<std::size_t>(g)] = -1;
  used_.clear();
}

// Finds or creates the entry of a symbol in the frame being built. The limits apply to both frames
// together, and they are checked before anything changes, so -1 leaves the storage untouched. An
// entry that exists keeps the depth of the path that created it, even when a later path scores
// better.
int BeamSearch::cellsFor(int global, int p, int depth, int states) {
  const std::int32_t known = table_[static_cast<std::size_t>(global)];
  if (known >= 0) return known;
  // Even and odd symbols have separate quotas, so one half can be full while the other still has
  // room.
  const int half = global & 1;
  const std::size_t stateUse = cells_[0].size() + cells_[1].size() + static_cast<std::size_t>(states);
  if (halfCount_[0][half] + halfCount_[1][half] + 1 > halfCapacity_ || stateUse > static_cast<std::size_t>(stateCapacity_)) {
    return -1;
  }
  const auto index = static_cast<std::int32_t>(entries_[p].size());
  entries_[p].push_back(SymbolEntry{static_cast<std::int16_t>(global), false,
                                    static_cast<std::int32_t>(cells_[p].size()), static_cast<std::int16_t>(depth)});
  cells_[p].resize(cells_[p].size() + static_cast<std::size_t>(states), StateCell{});
  ++halfCount_[p][half];
  table_[static_cast<std::size_t>(global)] = index;
  used_.push_back(global);
  peakEntries_ = std::max(peakEntries_, static_cast<int>(entries_[0].size() + entries_[1].size()));
  peakStates_ = std::max(peakStates_, static_cast<int>(stateUse));
  return index;
}

const StateCell* BeamSearch::exitCell(int global, int parity, const SymbolNetwork& net) const {
  if (global < 0 || static_cast<std::size_t>(global) >= table_.size()) return nullptr;
  const std::int32_t index = table_[static_cast<std::size_t>(global)];
  if (index < 0 || static_cast<std::size_t>(index) >= entries_[parity].size()) return nullptr;
  const SymbolEntry& e = entries_[parity][static_cast<std::size_t>(index)];
  // The table may describe the frame of the other parity, where the same index belongs to another
  // symbol; comparing the symbol catches this.
  if (e.symbol != global) return nullptr;
  const HmmView hmm = net.hmmOfGlobal(global);
  return &cells_[parity][static_cast<std::size_t>(e.cellPos + hmm.states - 1)];
}

int BeamSearch::searchFrame(const std::int16_t* features, int t, SearchMemory& mem) {
  return t == 0 ? firstFrame(features, mem) : nextFrame(features, t, mem);
}

// Picks the best emitting state plus its exit arc and stores it in the last cell, with the back
// pointer of that state. bestExit_ keeps the sum before clamping to 16 bits. Exits are rebuilt
// every frame, and a symbol without a usable one gets a blank cell.
int BeamSearch::scoreExit(SymbolEntry& entry, const HmmView& hmm, int t, SearchMemory& mem) {
  StateCell* cells = &cells_[t & 1][static_cast<std::size_t>(entry.cellPos)];
  std::int32_t best = kNone;
  int from = -1;
  for (int j = 0; j < hmm.emitting(); ++j) {
    if (cells[j].score == kNone || hmm.exitArc(j) == kNone) continue;
    const std::int32_t v = std::int32_t{cells[j].score} + hmm.exitArc(j);
    if (v > best) {
      best = v;
      from = j;
    }
  }
  StateCell& exit = cells[hmm.states - 1];
  if (from < 0 || best <= kNone) {
    exit = StateCell{};
    return eRecoEngineSuccess;
  }
  exit = StateCell{sat16(best), cells[from].backSymbol, cells[from].backFrame};
  ++exits_;
  if (best > bestExit_) {
    bestExit_ = best;
    bestExitSymbol_ = entry.symbol;
  }
  const int base = entry.symbol % mem.network.symbolsPerSet();
  // In align mode 2 the end of every symbol is recorded, not just those that close a word, so the
  // path can be traced model by model.
  if (mem.network.wordFinal(base) || mem.alignMode == 2) {
    return wordEnds_.grow(entry.symbol, exit.backSymbol, exit.backFrame, t);
  }
  return eRecoEngineSuccess;
}

void BeamSearch::collectAntiScore(const std::int16_t* features, int t, std::int16_t frameMax, SearchMemory& mem) {
  std::int16_t* slot = mem.cm.collecting != 0 ? mem.cm.cm_antiscr(t) : nullptr;
  if (slot == nullptr) return;
  *slot = frameMax;
  const int filler = mem.scorer.fillerDensity();
  if (filler > 0) *slot = mem.scorer.score(features, filler, mem.scorer.fillerModelCode());
}

// Starts a new utterance: each model set enters all start symbols with entry score plus
// observation. Scores are not yet normalised here, so the frame's best becomes previousBest_ and
// is first subtracted in frame 1.
int BeamSearch::firstFrame(const std::int16_t* features, SearchMemory& mem) {
  if (!wordEnds_.allocated() || wordEnds_.cellCapacity() == 0) return kNoSearchArea;
  reset();
  mem.scorer.startFrame(0);
  wordEnds_.startFrame();
  const SymbolNetwork& net = mem.network;
  setPruned_.assign(static_cast<std::size_t>(net.setCount()), 0);
  const int keptSet = mem.result.setOffset / std::max(net.modelsPerSet(), 1);
  std::int16_t frameMax = kNone;
  for (int set = 0; set < net.setCount(); ++set) {
    // Align mode 2 follows only the set that the earlier result points to, so the other copies of
    // the network get no cells.
    if (mem.alignMode == 2 && set != keptSet) continue;
    for (int i = 0; i < net.startCount(); ++i) {
      const int base = net.startSymbol(i);
      const int global = set * net.symbolsPerSet() + base;
      const HmmView hmm = net.hmm(set, net.modelCode(base));
      const int index = cellsFor(global, 0, 0, hmm.states);
      if (index < 0) return kSymbolSpaceFull;
      SymbolEntry& entry = entries_[0][static_cast<std::size_t>(index)];
      StateCell* cells = &cells_[0][static_cast<std::size_t>(entry.cellPos)];
      for (int j = 0; j < hmm.emitting(); ++j) {
        if (hmm.entry(j) == kNone) continue;
        const std::int16_t obs = mem.scorer.score(features, hmm.densities[j], net.modelCode(base));
        frameMax = std::max(frameMax, obs);
        // The -1 and kUnknown mark a path with no word end behind it, which is where tracing
        // stops.
        cells[j] = StateCell{sat16(std::int32_t{hmm.entry(j)} + obs), -1, WordEndStore::kUnknown};
        best_ = std::max(best_, cells[j].score);
      }
      const int status = scoreExit(entry, hmm, 0, mem);
      if (status != eRecoEngineSuccess) return status;
    }
  }
  collectAntiScore(features, 0, frameMax, mem);
  endOfNetwork_ = false;
  previousBest_ = best_;
  compactNext_ = false;
  wordEnds_.shiftCache();
  return eRecoEngineSuccess;
}

// The bar is relative to the previous frame's best, since the scores tested against it come from
// that frame. With a best of -1000, a prune product of -9000 and t = 10, it is -10000 + 3000 + 500
// = -6500. The extra term tightens the beam in frames 2 to 19, from 5400 down to 300.
std::int64_t BeamSearch::threshold(int t, const SearchMemory& mem) const {
  std::int64_t T = 0;
  if (mem.alignMode == 2) {
    T = std::int64_t{previousBest_} - 150 * mem.dim();
  } else {
    T = std::int64_t{previousBest_} + std::int64_t{mem.prune} * mem.dim();
    if (t >= 2 && t <= 19) T += (20 - t) * 300;
    // Caps the bar so that the beam is at least 2560 wide, whatever the settings add up to.
    T = std::min<std::int64_t>(T + 500, std::int64_t{previousBest_} - 2560);
  }
  // The lower limit equals kNoScore, so empty cells fail the "<= T" test even with the widest
  // beam.
  return std::max<std::int64_t>(T, -32768);
}

// Builds frame t from frame t - 1 in a fixed order: clear, propagate, score, tidy the word ends,
// then update the normaliser.
int BeamSearch::nextFrame(const std::int16_t* features, int t, SearchMemory& mem) {
  const int p = t & 1;
  best_ = kNone;
  bestExit_ = kNone;
  bestExitSymbol_ = -1;
  exits_ = 0;
  clearFrame(p);
  mem.scorer.startFrame(t);
  wordEnds_.startFrame();
  const std::int64_t T = threshold(t, mem);
  int status = propagate(t, T, mem);
  if (status == eRecoEngineSuccess) status = updateObservations(features, t, mem);
  if (status != eRecoEngineSuccess) return status;
  // Compaction takes two frames: a shortage seen now sets the flag, and the next frame marks live
  // chains while it scores its cells. Word ends of the current frame are marked separately because
  // no cell refers to them until the next frame crosses.
  if (compactNext_) {
    wordEnds_.markFrame(t, t);
    wordEnds_.compact();
    compactNext_ = false;
  } else if (wordEnds_.needsCompaction()) {
    compactNext_ = true;
  }
  wordEnds_.shiftCache();
  // Adds the amount just subtracted from this frame's scores, so it has to run before
  // previousBest_ is replaced.
  normaliser_ += previousBest_;
  previousBest_ = best_;
  return eRecoEngineSuccess;
}

// Carries each surviving symbol of the previous frame into the new one, both inside its HMM and
// across to successors. Reads go to buffer q and writes to buffer p, so new scores cannot feed
// back within the frame.
int BeamSearch::propagate(int t, std::int64_t T, SearchMemory& mem) {
  const int p = t & 1, q = p ^ 1;
  if (entries_[q].empty()) return kNoPath;
  const SymbolNetwork& net = mem.network;
  for (std::size_t k = entries_[q].size(); k-- > 0;) {
    const SymbolEntry from = entries_[q][k];
    if (from.dropped || setPruned_[static_cast<std::size_t>(from.symbol / net.symbolsPerSet())] != 0) continue;
    const HmmView hmm = net.hmmOfGlobal(from.symbol);
    const int index = cellsFor(from.symbol, p, from.depth, hmm.states);
    if (index < 0) {
      engines::console("ehre eval cell ful\n");
      return kSymbolSpaceFull;
    }
    const StateCell* src = &cells_[q][static_cast<std::size_t>(from.cellPos)];
    StateCell* dst = &cells_[p][static_cast<std::size_t>(entries_[p][static_cast<std::size_t>(index)].cellPos)];
    for (int i = 0; i < hmm.emitting(); ++i) {
      if (src[i].score <= T) continue;
      for (int j = 0; j < hmm.emitting(); ++j) {
        if (hmm.arc(i, j) == kNone) continue;
        const std::int32_t candidate = std::int32_t{src[i].score} + hmm.arc(i, j);
        // Observation scores come later, so this maximum compares path scores alone. On a tie the
        // path already stored stays.
        if (candidate > dst[j].score) dst[j] = StateCell{sat16(candidate), src[i].backSymbol, src[i].backFrame};
      }
    }
    const StateCell exit = src[hmm.states - 1];
    // Entering new models needs 400 more than staying inside one, which limits how many symbols a
    // frame opens.
    if (exit.score > T + 400) {
      const int status = cross(from, exit, t, mem);
      if (status != eRecoEngineSuccess) return status;
    }
  }
  return eRecoEngineSuccess;
}

// Enters every successor of a symbol within the same model set, adding the transition weight once
// per crossing. If the symbol left behind ends a word, or in align mode 2, the new cells point to
// its end in frame t - 1; otherwise they inherit the older back pointer.
int BeamSearch::cross(const SymbolEntry& from, const StateCell& exit, int t, SearchMemory& mem) {
  const SymbolNetwork& net = mem.network;
  const int p = t & 1;
  const int symbols = net.symbolsPerSet();
  const int base = from.symbol % symbols;
  const int set = from.symbol / symbols;
  const std::int32_t entryScore = std::int32_t{exit.score} + mem.transitionWeight;
  const bool ownEnd = net.wordFinal(base) || mem.alignMode == 2;
  const std::int16_t backSymbol = ownEnd ? from.symbol : exit.backSymbol;
  const std::int16_t backFrame = ownEnd ? static_cast<std::int16_t>(t - 1) : exit.backFrame;
  for (int k = 0; k < net.successorCount(base); ++k) {
    const int next = net.successor(base, k);
    const HmmView hmm = net.hmm(set, net.modelCode(next));
    const int index = cellsFor(set * symbols + next, p, from.depth + 1, hmm.states);
    if (index < 0) {
      engines::console("ehre eval cell ful\n");
      return kSymbolSpaceFull;
    }
    StateCell* dst = &cells_[p][static_cast<std::size_t>(entries_[p][static_cast<std::size_t>(index)].cellPos)];
    for (int j = 0; j < hmm.emitting(); ++j) {
      if (hmm.entry(j) == kNone) continue;
      const std::int32_t candidate = entryScore + hmm.entry(j);
      // Unlike the move inside an HMM, an equal score replaces the stored path here.
      if (candidate >= dst[j].score) dst[j] = StateCell{sat16(candidate), backSymbol, backFrame};
    }
  }
  // Before frame 40 a stop symbol does not count as the end of the grammar. Once set,
  // endOfNetwork_ holds until the next utterance starts.
  if (t >= 40 && net.onStopList(base)) {
    endOfNetwork_ = true;
    mem.detector.setEndOfGrammar();
  }
  return eRecoEngineSuccess;
}

// Marks the word ends still reachable from this symbol's cells, so that the following compaction
// keeps them. Neighbouring states often share a back pointer, and repeats are skipped; the start
// value -2 cannot equal a real pointer or the -1 of none.
void BeamSearch::markLiveChains(const SymbolEntry& entry, const HmmView& hmm, int t) {
  const StateCell* cells = &cells_[t & 1][static_cast<std::size_t>(entry.cellPos)];
  int lastSymbol = -2, lastFrame = -2;
  for (int j = 0; j < hmm.emitting(); ++j) {
    const StateCell& c = cells[j];
    if (c.score == kNone || c.backFrame == WordEndStore::kUnknown || c.backSymbol < 0) continue;
    if (c.backSymbol == lastSymbol && c.backFrame == lastFrame) continue;
    wordEnds_.markChain(wordEnds_.find(c.backSymbol, c.backFrame, t));
    lastSymbol = c.backSymbol;
    lastFrame = c.backFrame;
  }
}

int BeamSearch::updateObservations(const std::int16_t* features, int t, SearchMemory& mem) {
  const int p = t & 1;
  const SymbolNetwork& net = mem.network;
  std::int16_t frameMax = kNone;
  setBest_.assign(static_cast<std::size_t>(net.setCount()), kNone);
  for (auto& entry : entries_[p]) {
    const HmmView hmm = net.hmmOfGlobal(entry.symbol);
    const int code = net.modelCode(entry.symbol % net.symbolsPerSet());
    StateCell* cells = &cells_[p][static_cast<std::size_t>(entry.cellPos)];
    // A path must have spent more than 1.5 frames per model: at depth 8 the bar is 12, so its
    // cells survive only from frame 13 on. The first six frames are exempt.
    const bool paced = t < 6 || entry.depth + entry.depth / 2 < t;
    std::int32_t& setBest = setBest_[static_cast<std::size_t>(entry.symbol / net.symbolsPerSet())];
    bool qualified = false;
    for (int j = 0; j < hmm.emitting(); ++j) {
      if (cells[j].score == kNone || !paced) {
        cells[j].score = kNone;
        continue;
      }
      const std::int16_t obs = mem.scorer.score(features, hmm.densities[j], code);
      frameMax = std::max(frameMax, obs);
      // Subtracting the previous best keeps scores within 16 bits over long input: -1200 with an
      // observation of -800 and a previous best of -900 gives -1100.
      cells[j].score = sat16(std::int32_t{cells[j].score} + obs - previousBest_);
      best_ = std::max(best_, cells[j].score);
      setBest = std::max<std::int32_t>(setBest, cells[j].score);
      qualified = true;
    }
    if (compactNext_) markLiveChains(entry, hmm, t);
    const int status = scoreExit(entry, hmm, t, mem);
    if (status != eRecoEngineSuccess) return status;
    // The entry stays in the list, because the table holds indices into it, but propagate() passes
    // over it in the next frame.
    if (!qualified) entry.dropped = true;
  }
  collectAntiScore(features, t, frameMax, mem);
  pruneSets(t, mem);
  return eRecoEngineSuccess;
}

// Must follow the scoring of all entries, when best_ and each set's best are final. The set
// holding the overall best cannot fall behind itself, so at least one set stays. A pruned set
// stays out until the next utterance; its current cells remain but are not carried on.
void BeamSearch::pruneSets(int t, const SearchMemory& mem) {
  if (mem.setBeam <= 0 || t < mem.setBeamFrom) return;
  for (std::size_t s = 0; s < setBest_.size(); ++s) {
    if (setPruned_[s] == 0 && setBest_[s] < std::int32_t{best_} - mem.setBeam) {
      setPruned_[s] = 1;
      ++prunedSets_;
    }
  }
}

}  // namespace asr
