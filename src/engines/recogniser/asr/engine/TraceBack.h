// End of search: the last pass picks the best path ending in a stop symbol,
// the trace-back turns its word ends into words (and models), and the
// optional N-best collection keeps up to 30 distinct word sequences.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace asr {

struct SearchMemory;

struct NBestEntry {
  static constexpr int kWords = 20;
  std::int16_t score = 0;
  std::int16_t count = 0;
  std::array<std::int16_t, kWords> words{};
};

struct NBestList {
  static constexpr int kEntries = 30;
  std::int16_t count = 0;
  std::array<std::int16_t, kEntries> order{};
  std::array<NBestEntry, kEntries> entries{};
};

struct WordSegment {
  std::int16_t models = 0;
  std::int16_t word = 0;
};

// The result state of one utterance (lists are stored last word first). The
// lists are sized once by allocate() when the engine opens; a best path longer
// than a list ends the trace-back with 301 (models) or 304 (words).
struct TraceResult {
  std::int16_t startSymbol = 0;
  std::int16_t startFrame = 0;
  std::int32_t setOffset = 0;  // set x models per set
  std::int32_t bestSymbol = -1;
  std::int64_t totalScore = -32768;
  std::vector<std::int16_t> answers;
  std::int16_t answerCount = 0;
  std::vector<std::int16_t> modelCodes;
  std::vector<std::int16_t> modelFirst;
  std::vector<std::int16_t> modelEnd;
  std::int16_t modelCount = 0;
  std::vector<WordSegment> segments;
  std::int16_t segmentCount = 0;
  std::int16_t flags = 0;  // bit 0: a "_FIL" word; bit 1: a word not beginning with "_"
  std::int16_t realSpeechFrames = 0;
  std::int32_t firstSample = 0;
  std::int32_t lastSample = 0;
  NBestList nbest;

  // Room for `models` models and `words` words (1 to 32767 each); false when out of memory.
  bool allocate(int models, int words);
  int maxModels() const { return static_cast<int>(modelCodes.size()); }
  int maxWords() const { return static_cast<int>(answers.size()); }
};

class TraceBack {
 public:
  // CloseSearchEngine: the last pass and the trace-back when status is 100.
  static int CloseSearchEngine(int status, SearchMemory& mem);
  // search_a_frame without features at frame t.
  static int lastPass(int t, SearchMemory& mem);
  static void find_best_sym(int parity, SearchMemory& mem);
  static int find_good_syms(int parity, SearchMemory& mem);
  static int back_trace_beam(int symbol, int frame, SearchMemory& mem);

  static int nb_uniq(const std::int16_t* words, int count, std::int16_t score, NBestList& list);
  static int nb_uniq_each(const std::int16_t* words, int count, std::int16_t score, NBestEntry& entry);
  static void nb_sort(NBestList& list);

  // Answer operations, N-best index n.
  static int GetNumNbests(const SearchMemory& mem);
  static int GetAnswerCount(const SearchMemory& mem, int n);
  static const char* GetAnswerWord(int i, const SearchMemory& mem, int n);
  static const std::int16_t* GetAnswerIndex(const SearchMemory& mem, int n);

 private:
  static int traceWords(int cell, int frame, SearchMemory& mem);
  static int traceModels(int cell, SearchMemory& mem);
  // The start of the trace for a stop symbol's exit (its word end, or the exit's back word end).
  static void startOf(int global, int parity, int lastFrame, SearchMemory& mem, int& symbol, int& frame);
};

}  // namespace asr
