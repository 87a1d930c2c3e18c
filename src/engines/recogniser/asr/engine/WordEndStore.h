// The word-end records of the beam search and their reuse.
//
// Every word end of a frame is a BeamCell (its global symbol and a back
// pointer to the word end before it on the path). The cells of one frame are
// chained from that frame's TimeCell. Nothing is allocated while searching:
// when the cells run low, the search marks every chain still reachable from
// a live path (markChain) and from the current frame's word ends
// (markFrame), then compact() frees every unmarked cell and every time cell
// left without cells.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace asr {

struct BeamCell {
  std::int16_t symbol = 0;
  std::uint16_t back = 0x7FFF;  // previous word end, none(), top bit = mark, 0x7FFF = free
  std::uint16_t next = 0;       // next cell of the same frame, or none()
};

struct TimeCell {
  std::int16_t frame = 0;
  std::int32_t first = -1;  // first BeamCell of the frame, -1 = free
};

class WordEndStore {
 public:
  static constexpr std::uint16_t kFree = 0x7FFF;
  static constexpr std::uint16_t kMark = 0x8000;
  static constexpr int kCacheFrames = 20;
  static constexpr std::int16_t kUnknown = 4095;
  // Time cells in use that call for a compaction when the store has more.
  static constexpr int kCompactionTimes = 199;

  // Capacities: at most 0x7FFE cells.
  void allocate(int cellCapacity, int timeCapacity);
  bool allocated() const { return !cells_.empty(); }
  void reset();  // a new utterance
  void startFrame() { createdThisFrame_ = 0; lastOfFrame_ = -1; }

  std::uint16_t none() const { return static_cast<std::uint16_t>(cells_.size()); }
  int cellCapacity() const { return static_cast<int>(cells_.size()); }
  int timeCapacity() const { return static_cast<int>(times_.size()); }

  // grow_beam_cell: records a word end of `symbol` at frame t whose path came
  // through the word end of backSymbol at backFrame (backSymbol -1: none).
  // Returns 100, 102 (no cell), 103 (no time cell) or 401 (back word end lost).
  int grow(int symbol, int backSymbol, int backFrame, int t);

  // find_beam_index: the cell of `symbol` in the chain of `frame`, -1 when none.
  int find(int symbol, int frame, int now);
  // get_frame_time: the frame whose chain holds the cell, 0 when none does.
  int frameOf(int cell) const;
  // The time cell of `frame` (linear search), -1 when none.
  int timeCellOf(int frame) const;

  void markChain(int cell);
  void markFrame(int frame, int now);   // coloring_beam
  void compact();                       // compact_beam_cells
  // True when a compaction should be prepared after this frame: when the cells run low, when the
  // time cells are nearly all in use, or when the time cells in use reach 199 and twice the count
  // the last compaction kept (so that a long utterance whose live word ends outnumber 199 does not
  // compact every other frame).
  bool needsCompaction() const;
  // Ages the time-cell cache by one frame.
  void shiftCache();

  const BeamCell& cell(int index) const { return cells_[static_cast<std::size_t>(index)]; }
  int backOf(int index) const { return cells_[static_cast<std::size_t>(index)].back & 0x7FFF; }
  int cellsInUse() const { return inUse_; }
  int timesInUse() const { return timesUsed_; }
  int peakCells() const { return peakCells_; }
  int peakTimes() const { return peakTimes_; }
  int compactions() const { return compactions_; }

 private:
  int nextCell();
  int nextTime();
  int cachedTimeCell(int frame, int now);

  std::vector<BeamCell> cells_;
  std::vector<TimeCell> times_;
  std::array<std::int32_t, kCacheFrames> cache_{};
  int cellStart_ = 0, cellHigh_ = 0;
  int timeStart_ = 0, timeHigh_ = 0;
  int inUse_ = 0, timesUsed_ = 0;
  int createdThisFrame_ = 0;
  int lastOfFrame_ = -1;
  int peakCells_ = 0, peakTimes_ = 0, compactions_ = 0;
  int timesKept_ = 0;  // time cells in use after the last compaction
};

}  // namespace asr
