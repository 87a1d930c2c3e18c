// Frame-synchronous Viterbi beam search over the compiled symbol network.
//
// Each frame the surviving symbols of the previous frame move one frame on
// inside their HMMs and across to their successors, are scored against the
// frame (ObservationScorer), and are pruned with a moving beam. Stored scores
// have the previous frame's best subtracted; the subtracted amounts add up in
// normaliser(). Each model set (a cluster of voices) is searched in its own
// copy of the network; once a set's best path falls further behind the best
// of all than the set beam, none of its paths is followed on. Word ends go to
// the WordEndStore, whose cells are reused by a mark-and-sweep when they run
// low. All storage is reserved by allocate(); a frame allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "engines/recogniser/asr/engine/SymbolNetwork.h"
#include "engines/recogniser/asr/engine/WordEndStore.h"

namespace asr {

struct SearchMemory;

struct StateCell {
  std::int16_t score = -32768;
  std::int16_t backSymbol = -1;   // global symbol of the last word end, -1 none
  std::int16_t backFrame = 4095;  // 4095 none
};

struct SymbolEntry {
  std::int16_t symbol = 0;   // global
  bool dropped = false;
  std::int32_t cellPos = 0;  // first of its cells in the frame's state cells
  std::int16_t depth = 0;    // models entered so far on the path
};

class BeamSearch {
 public:
  // Storage of the search and limits of its result. A time cell holds the word ends of one frame,
  // so one per frame of the longest utterance the 12-bit back frame can name (4095 frames, about
  // 41 s) never runs out; a path averages more than 1.5 frames per model, so such an utterance's
  // best path holds at most 2730 models, and as many words. Longer input is excessive: it ends
  // with the statuses of the exhausted storage (103, 301, 304).
  struct Capacities {
    int wordEnds = 28928;
    int entries = 26000;  // two halves, even and odd global symbols
    int states = 16261;
    int times = 4095;
    int models = 2730;  // models of the best path
    int words = 2730;   // words of the best path
  };
  static constexpr std::int16_t kNoScore = -32768;

  // False when the storage cannot be reserved.
  bool allocate(const Capacities& capacities, int globalSymbols);
  void release();
  void reset();  // a new utterance
  // Grows the symbol table to `globalSymbols` entries when it is smaller (outside the frame loop).
  bool fitSymbols(int globalSymbols);
  bool allocated() const { return wordEnds_.allocated(); }

  // search_a_frame with features: t = 0 starts the search, t > 0 searches one frame.
  int searchFrame(const std::int16_t* features, int t, SearchMemory& mem);

  // The exit cell of `global` in the frame of parity p, nullptr when it has no cells there.
  const StateCell* exitCell(int global, int parity, const SymbolNetwork& net) const;

  std::int16_t best() const { return best_; }
  std::int16_t previousBest() const { return previousBest_; }
  std::int64_t normaliser() const { return normaliser_; }
  std::int64_t bestExit() const { return bestExit_; }
  int bestExitSymbol() const { return bestExitSymbol_; }
  bool endOfNetwork() const { return endOfNetwork_; }
  int exitsInFrame() const { return exits_; }
  // Model sets dropped from this utterance's search by the set beam.
  int prunedSets() const { return prunedSets_; }
  WordEndStore& wordEnds() { return wordEnds_; }
  const WordEndStore& wordEnds() const { return wordEnds_; }
  // 3 x (word-end cells + symbol entries + state cells) + 2 x time cells, at their peaks.
  int peakUse() const;

 private:
  int firstFrame(const std::int16_t* features, SearchMemory& mem);
  int nextFrame(const std::int16_t* features, int t, SearchMemory& mem);
  std::int64_t threshold(int t, const SearchMemory& mem) const;
  int propagate(int t, std::int64_t threshold, SearchMemory& mem);
  int cross(const SymbolEntry& from, const StateCell& exit, int t, SearchMemory& mem);
  void collectAntiScore(const std::int16_t* features, int t, std::int16_t frameMax, SearchMemory& mem);
  int updateObservations(const std::int16_t* features, int t, SearchMemory& mem);
  int scoreExit(SymbolEntry& entry, const HmmView& hmm, int t, SearchMemory& mem);
  void markLiveChains(const SymbolEntry& entry, const HmmView& hmm, int t);
  // Cells of `global` in frame parity p, allocated when missing; -1 when full.
  int cellsFor(int global, int p, int depth, int states);
  void clearFrame(int p);
  // Stops searching the model sets whose best path has fallen more than the set beam behind.
  void pruneSets(int t, const SearchMemory& mem);

  std::vector<SymbolEntry> entries_[2];
  std::vector<StateCell> cells_[2];
  int halfCount_[2][2] = {{0, 0}, {0, 0}};  // [parity][symbol half]
  std::vector<std::int32_t> table_;          // global symbol -> entry of the current frame
  std::vector<std::int32_t> used_;
  int halfCapacity_ = 0;
  int stateCapacity_ = 0;
  int peakEntries_ = 0;
  int peakStates_ = 0;
  WordEndStore wordEnds_;

  static constexpr std::size_t kReservedSets = 16;
  std::vector<std::int32_t> setBest_;  // best score of each model set in the frame
  std::vector<char> setPruned_;        // model sets no longer searched in this utterance
  int prunedSets_ = 0;
  std::int16_t best_ = kNoScore;
  std::int16_t previousBest_ = kNoScore;
  std::int64_t normaliser_ = 0;
  std::int64_t bestExit_ = kNoScore;
  int bestExitSymbol_ = -1;
  int exits_ = 0;
  bool endOfNetwork_ = false;
  bool compactNext_ = false;
};

}  // namespace asr
