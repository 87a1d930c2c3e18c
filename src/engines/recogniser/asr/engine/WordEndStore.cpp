/*
 * Keeps the word ends of a beam search in two fixed pools, one of cells linked backwards along
 * their paths and one of time cells that chain the word ends of a frame. grow adds a word end and
 * links it to its predecessor, and find and frameOf lead the trace-back through the links. The
 * caller starts each frame with startFrame, and it must mark the cells still needed before compact
 * frees the rest. A small cache indexed by age spares the linear search for recent frames.
 */
#include "engines/recogniser/asr/engine/WordEndStore.h"

#include <algorithm>

#include "engines/recogniser/asr/engine/EngineStatus.h"

namespace asr {

// The cell limit keeps none(), which equals the number of cells, below kFree at 0x7FFF, and leaves
// the top bit of a back pointer for the mark. An unchanged size keeps the pool, and reset then
// clears just the part that was used.
void WordEndStore::allocate(int cellCapacity, int timeCapacity) {
  const auto cells = static_cast<std::size_t>(std::clamp(cellCapacity, 0, 0x7FFE));
  const auto times = static_cast<std::size_t>(std::max(timeCapacity, 0));
  if (cells != cells_.size()) cells_.assign(cells, BeamCell{0, kFree, static_cast<std::uint16_t>(cells)});
  if (times != times_.size()) times_.assign(times, TimeCell{});
  reset();
}

// Cells and time cells above the high marks were never handed out since the last reset (or are
// new), so only those below are cleared.
void WordEndStore::reset() {
  std::fill_n(cells_.begin(), std::min<std::size_t>(cellHigh_, cells_.size()), BeamCell{0, kFree, none()});
  std::fill_n(times_.begin(), std::min<std::size_t>(timeHigh_, times_.size()), TimeCell{});
  cache_.fill(kUnknown);
  cellStart_ = cellHigh_ = timeStart_ = timeHigh_ = 0;
  inUse_ = timesUsed_ = createdThisFrame_ = 0;
  lastOfFrame_ = -1;
  peakCells_ = peakTimes_ = compactions_ = 0;
  timesKept_ = 0;
}

int WordEndStore::nextCell() {
  for (int i = cellStart_; i < cellHigh_; ++i) {
    if (cells_[static_cast<std::size_t>(i)].back == kFree) {
      cellStart_ = i + 1;
      return i;
    }
  }
  if (cellHigh_ >= cellCapacity()) return -1;
  cellStart_ = cellHigh_ + 1;
  return cellHigh_++;
}

int WordEndStore::nextTime() {
  for (int i = timeStart_; i < timeHigh_; ++i) {
    if (times_[static_cast<std::size_t>(i)].first == -1) {
      timeStart_ = i + 1;
      return i;
    }
  }
  if (timeHigh_ >= timeCapacity()) return -1;
  timeStart_ = timeHigh_ + 1;
  return timeHigh_++;
}

// The predecessor is looked up before a cell is taken, so a lost one leaves the pools unchanged.
// The first word end of a frame opens its time cell, and later ones are appended behind
// lastOfFrame_, which is why startFrame must come before the first call of a new frame.
int WordEndStore::grow(int symbol, int backSymbol, int backFrame, int t) {
  std::uint16_t back = none();
  if (backSymbol != -1) {
    const int previous = find(backSymbol, backFrame, t);
    if (previous < 0) return kNoPath;
    back = static_cast<std::uint16_t>(previous);
  }
  const int c = nextCell();
  if (c < 0) return kWordEndSpaceFull;
  if (createdThisFrame_ == 0) {
    const int tc = nextTime();
    if (tc < 0) {
      // The cell taken above is still marked free, so moving the search start back to it is enough
      // to return it.
      cellStart_ = std::min(cellStart_, c);
      return kTimeSpaceFull;
    }
    times_[static_cast<std::size_t>(tc)] = TimeCell{static_cast<std::int16_t>(t), c};
    ++timesUsed_;
    peakTimes_ = std::max(peakTimes_, timesUsed_);
    cache_[0] = tc;
  } else {
    cells_[static_cast<std::size_t>(lastOfFrame_)].next = static_cast<std::uint16_t>(c);
  }
  cells_[static_cast<std::size_t>(c)] = BeamCell{static_cast<std::int16_t>(symbol), back, none()};
  lastOfFrame_ = c;
  ++createdThisFrame_;
  ++inUse_;
  peakCells_ = std::max(peakCells_, inUse_);
  return eRecoEngineSuccess;
}

int WordEndStore::timeCellOf(int frame) const {
  for (int i = 0; i < timeHigh_; ++i) {
    const TimeCell& tc = times_[static_cast<std::size_t>(i)];
    if (tc.first != -1 && tc.frame == frame) return i;
  }
  return -1;
}

int WordEndStore::cachedTimeCell(int frame, int now) {
  const int age = now - frame;
  // The cache slot is the age in frames: at frame 57, frame 50 is in slot 7. Frames 20 or more
  // back are searched for directly.
  if (age < 0 || age >= kCacheFrames) return timeCellOf(frame);
  const int cached = cache_[static_cast<std::size_t>(age)];
  // A time cell may have been freed and reused since it was cached, so the entry counts only if it
  // is in use and still carries the wanted frame.
  if (cached != kUnknown && times_[static_cast<std::size_t>(cached)].first != -1 &&
      times_[static_cast<std::size_t>(cached)].frame == frame) {
    return cached;
  }
  const int found = timeCellOf(frame);
  cache_[static_cast<std::size_t>(age)] = found < 0 ? kUnknown : found;
  return found;
}

int WordEndStore::find(int symbol, int frame, int now) {
  const int tc = cachedTimeCell(frame, now);
  if (tc < 0) return -1;
  for (int c = times_[static_cast<std::size_t>(tc)].first; c != none(); c = cells_[static_cast<std::size_t>(c)].next) {
    if (cells_[static_cast<std::size_t>(c)].symbol == symbol) return c;
  }
  return -1;
}

// Cells do not store their frame, so the chains are searched until one holds the cell.
int WordEndStore::frameOf(int cell) const {
  for (int i = 0; i < timeHigh_; ++i) {
    const TimeCell& tc = times_[static_cast<std::size_t>(i)];
    if (tc.first == -1) continue;
    for (int c = tc.first; c != none(); c = cells_[static_cast<std::size_t>(c)].next) {
      if (c == cell) return tc.frame;
    }
  }
  return 0;
}

void WordEndStore::markChain(int cell) {
  while (cell >= 0 && cell != none()) {
    BeamCell& c = cells_[static_cast<std::size_t>(cell)];
    // A marked cell ends the walk, since the path behind it was marked when it was.
    if ((c.back & kMark) != 0 || c.back == kFree) return;
    c.back = static_cast<std::uint16_t>(c.back | kMark);
    cell = c.back & 0x7FFF;
  }
}

void WordEndStore::markFrame(int frame, int now) {
  const int tc = cachedTimeCell(frame, now);
  if (tc < 0) return;
  for (int c = times_[static_cast<std::size_t>(tc)].first; c != none(); c = cells_[static_cast<std::size_t>(c)].next) {
    markChain(c);
  }
}

// Cells are freed first, because the second pass recognises dead links by kFree. Freeing leaves
// next untouched, so the chains can still be followed while they are repaired. Marks are removed
// on the way, and the next compaction needs a fresh marking.
void WordEndStore::compact() {
  int kept = 0;
  for (int i = cellHigh_ - 1; i >= 0; --i) {
    BeamCell& c = cells_[static_cast<std::size_t>(i)];
    if (c.back == kFree) continue;
    if ((c.back & kMark) != 0) {
      c.back = static_cast<std::uint16_t>(c.back & 0x7FFF);
      ++kept;
    } else {
      c.back = kFree;
      cellStart_ = i;
    }
  }
  inUse_ = kept;
  int times = 0;
  for (int i = timeHigh_ - 1; i >= 0; --i) {
    TimeCell& tc = times_[static_cast<std::size_t>(i)];
    if (tc.first == -1) continue;
    while (tc.first != none() && cells_[static_cast<std::size_t>(tc.first)].back == kFree) {
      tc.first = cells_[static_cast<std::size_t>(tc.first)].next;
    }
    if (tc.first == none()) {
      tc.first = -1;
      timeStart_ = i;
      continue;
    }
    // Unlink the free cells after the first live one.
    int previous = tc.first;
    while (cells_[static_cast<std::size_t>(previous)].next != none()) {
      const int c = cells_[static_cast<std::size_t>(previous)].next;
      if (cells_[static_cast<std::size_t>(c)].back == kFree) {
        cells_[static_cast<std::size_t>(previous)].next = cells_[static_cast<std::size_t>(c)].next;
      } else {
        previous = c;
      }
    }
    ++times;
  }
  timesUsed_ = times;
  timesKept_ = times;
  ++compactions_;
}

bool WordEndStore::needsCompaction() const {
  // With 1000 time cells and 150 kept last time, the limit is max(199, 300) = 300. The cell test
  // leaves room for five more frames like this one: 1000 cells, 900 in use and 20 new give 1000 -
  // 900 - 100 = 0, which calls for a compaction.
  const int timeLimit = std::min(timeCapacity() - 1, std::max(kCompactionTimes, 2 * timesKept_));
  return cellCapacity() - inUse_ - 5 * createdThisFrame_ <= 0 || timesUsed_ >= timeLimit;
}

void WordEndStore::shiftCache() {
  // Runs from the oldest slot down, so that no entry is overwritten before it has been moved.
  for (int k = kCacheFrames - 1; k > 0; --k) {
    const int previous = cache_[static_cast<std::size_t>(k - 1)];
    cache_[static_cast<std::size_t>(k)] =
        previous != kUnknown && times_[static_cast<std::size_t>(previous)].first != -1 ? previous : kUnknown;
  }
  cache_[0] = kUnknown;
}

}  // namespace asr
