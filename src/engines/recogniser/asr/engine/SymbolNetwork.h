// Read-only view of a compiled symbol network and the HMM records it names.
//
// Network words (positions count from the word after the file's size word):
// [0] model total, [1] symbols per set S, [2] words, [3] sets, [4] models per
// set, [5] start-list position, [6] stop-list position, [7 + b] position of
// base symbol b's record. A record is: model code; successor count (low 15
// bits, top bit = word-final); the successors; the word index when final.
// Lists are: a first word, a count word, the base symbols.
// A global symbol is set * S + base.
#pragma once

#include <cstdint>
#include <vector>

#include "engines/recogniser/asr/RecoModels.h"

namespace asr {

// The transition record and densities of one HMM.
struct HmmView {
  const std::int16_t* transition = nullptr;  // n, then n - 1 entry values, then n - 1 rows of n
  const std::int16_t* densities = nullptr;   // one per emitting state
  int states = 0;                            // n, the exit included

  int emitting() const { return states - 1; }
  std::int16_t entry(int j) const { return transition[1 + j]; }
  std::int16_t arc(int from, int to) const { return transition[states + from * states + to]; }
  std::int16_t exitArc(int from) const { return arc(from, states - 1); }
};

class SymbolNetwork {
 public:
  static constexpr int kMaxStates = 16;

  SymbolNetwork() = default;
  SymbolNetwork(const std::vector<std::int16_t>* words, const RecoModels* models) : net_(words), models_(models) {}

  // True when every position, symbol, model, transition, density, mean and
  // variance reachable from the network lies inside its block.
  bool validate() const;

  int modelTotal() const { return at(0); }
  int symbolsPerSet() const { return at(1); }
  int wordCount() const { return at(2); }
  int setCount() const { return at(3); }
  int modelsPerSet() const { return at(4); }
  int globalCount() const { return symbolsPerSet() * setCount(); }

  int startCount() const { return at(at(5) + 1) & 0x7FFF; }
  int startSymbol(int i) const { return at(at(5) + 2 + i); }
  int stopCount() const { return at(at(6) + 1) & 0x7FFF; }
  int stopSymbol(int i) const { return at(at(6) + 2 + i); }
  bool onStopList(int base) const;

  int modelCode(int base) const { return at(record(base)); }
  int successorCount(int base) const { return at(record(base) + 1) & 0x7FFF; }
  int successor(int base, int i) const { return at(record(base) + 2 + i); }
  bool wordFinal(int base) const { return (at(record(base) + 1) & 0x8000) != 0; }
  int wordIndex(int base) const { return at(record(base) + 2 + successorCount(base)); }
  // The lowest base symbol that has `base` among its successors, -1 when none.
  int predecessor(int base) const;

  HmmView hmm(int set, int code) const;
  HmmView hmmOfGlobal(int global) const { return hmm(global / symbolsPerSet(), modelCode(global % symbolsPerSet())); }

 private:
  int at(int position) const { return (*net_)[static_cast<std::size_t>(position)]; }
  int record(int base) const { return at(7 + base); }
  bool validHmm(int index) const;

  const std::vector<std::int16_t>* net_ = nullptr;
  const RecoModels* models_ = nullptr;
};

}  // namespace asr
