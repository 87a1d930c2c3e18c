/*
 * Follows the chain of positions from a base symbol to its HMM, and checks that chain before it is
 * used. The lookups, hmm included, index without bounds checks, so validate has to succeed on a
 * network before they are called. validate walks the header, the two lists and every symbol
 * record, and hands each symbol's model in each set to validHmm, which goes on down to means and
 * variances.
 */
#include "engines/recogniser/asr/engine/SymbolNetwork.h"

namespace asr {
namespace {

// Negative values are refused before the casts, which would turn them into huge sizes. With size
// 10, position 7 and count 3 fit; position 8 and count 3 do not.
bool inside(int position, int count, std::size_t size) {
  return position >= 0 && count >= 0 && static_cast<std::size_t>(position) + static_cast<std::size_t>(count) <= size;
}

}  // namespace

bool SymbolNetwork::onStopList(int base) const {
  for (int i = 0; i < stopCount(); ++i) {
    if (stopSymbol(i) == base) return true;
  }
  return false;
}

// Scans the successor lists from symbol 0 upwards, so the cost grows with the whole network.
int SymbolNetwork::predecessor(int base) const {
  for (int b = 0; b < symbolsPerSet(); ++b) {
    for (int i = 0; i < successorCount(b); ++i) {
      if (successor(b, i) == base) return b;
    }
  }
  return -1;
}

// Takes two hops: with 50 models per set, set 1 and code 3 read hmms[53], which gives the record's
// position. The record's first word locates the transitions, and its densities follow.
HmmView SymbolNetwork::hmm(int set, int code) const {
  const auto& hmms = models_->hmms;
  const int position = hmms[static_cast<std::size_t>(set * modelsPerSet() + code)];
  HmmView view;
  view.transition = models_->transitions.data() + hmms[static_cast<std::size_t>(position)];
  view.densities = hmms.data() + position + 1;
  view.states = view.transition[0];
  return view;
}

bool SymbolNetwork::validHmm(int index) const {
  const auto& m = *models_;
  if (!inside(index, 1, m.hmms.size())) return false;
  const int position = m.hmms[static_cast<std::size_t>(index)];
  if (!inside(position, 1, m.hmms.size())) return false;
  const int transition = m.hmms[static_cast<std::size_t>(position)];
  if (!inside(transition, 1, m.transitions.size())) return false;
  const int n = m.transitions[static_cast<std::size_t>(transition)];
  // One state is the exit, so at least two are needed. The count, n - 1 entry values and n - 1
  // rows of n make n * n words: for n = 4, 1 + 3 + 12 = 16.
  if (n < 2 || n > kMaxStates || !inside(transition, n * n, m.transitions.size())) return false;
  if (!inside(position + 1, n - 1, m.hmms.size())) return false;
  const int dim = m.dim();
  for (int k = 0; k < n - 1; ++k) {
    const int density = m.hmms[static_cast<std::size_t>(position + 1 + k)];
    if (!inside(density, 1, m.densityPositions.size())) return false;
    const int start = m.densityPositions[static_cast<std::size_t>(density)];
    if (!inside(start, 1, m.mixtures.size())) return false;
    const int components = m.mixtures[static_cast<std::size_t>(start)];
    // The component count comes first, then three words for each component, hence the offsets 2
    // and 3 for the first mean and variance.
    if (components < 1 || !inside(start + 1, 3 * components, m.mixtures.size())) return false;
    for (int c = 0; c < components; ++c) {
      const int mean = m.mixtures[static_cast<std::size_t>(start + 2 + 3 * c)];
      const int variance = m.mixtures[static_cast<std::size_t>(start + 3 + 3 * c)];
      if (!inside(mean * dim, dim, m.means.size()) || !inside(mean * dim, dim, m.baseMeans.size())) return false;
      if (!inside(variance * dim, dim, m.variances.size()) || !inside(variance, 1, m.gconsts.size())) return false;
    }
  }
  return true;
}

bool SymbolNetwork::validate() const {
  // Seven header words must exist before any accessor reads them.
  if (net_ == nullptr || models_ == nullptr || net_->size() < 7) return false;
  const std::size_t size = net_->size();
  const int symbols = symbolsPerSet();
  if (symbols < 1 || setCount() < 1 || modelsPerSet() < 1 || !inside(7, symbols, size)) return false;
  // Keeps global symbol numbers within a signed 16-bit word: 5000 symbols in 6 sets give 30019 and
  // pass, in 7 sets 35022 and fail.
  if (static_cast<long>(symbols + 3) * setCount() + 1 > 32767) return false;
  for (int list : {at(5), at(6)}) {
    // The first test covers the count word, which the second then reads; the order matters.
    if (!inside(list, 2, size) || !inside(list + 2, at(list + 1) & 0x7FFF, size)) return false;
    for (int i = 0; i < (at(list + 1) & 0x7FFF); ++i) {
      if (at(list + 2 + i) < 0 || at(list + 2 + i) >= symbols) return false;
    }
  }
  for (int b = 0; b < symbols; ++b) {
    const int r = record(b);
    if (!inside(r, 2, size)) return false;
    const int count = successorCount(b);
    // A word-final record has one more word: at position 100 with two successors, these are at 102
    // and 103 and the word index at 104.
    if (!inside(r + 2, count + (wordFinal(b) ? 1 : 0), size)) return false;
    if (modelCode(b) < 0 || modelCode(b) >= modelsPerSet()) return false;
    for (int i = 0; i < count; ++i) {
      if (successor(b, i) < 0 || successor(b, i) >= symbols) return false;
    }
    if (wordFinal(b) && (wordIndex(b) < 0 || static_cast<std::size_t>(wordIndex(b)) >= models_->wordNames.size())) {
      return false;
    }
    // A symbol uses the same model code in every set, so each set's copy is checked.
    for (int s = 0; s < setCount(); ++s) {
      if (!validHmm(s * modelsPerSet() + modelCode(b))) return false;
    }
  }
  return true;
}

}  // namespace asr
