/*
 * Turns the finished beam search into a result: it picks the best-scoring stop symbol, follows
 * back pointers through the word-end store and writes the words and models into the shared
 * TraceResult. CloseSearchEngine drives this, first with lastPass to choose the end of the path,
 * then with back_trace_beam to walk it, by words normally or by models in align mode. The N-best
 * collection traces into the same lists, so it has to come before the final trace. The answer
 * getters read what that last trace and the sorted N-best list left behind.
 */
#include "engines/recogniser/asr/engine/TraceBack.h"
#include "engines/EngineConsole.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "engines/recogniser/asr/engine/EngineStatus.h"
#include "engines/recogniser/asr/engine/SearchMemory.h"

namespace asr {
namespace {

bool startsWith(const std::string& name, const char* prefix) { return name.rfind(prefix, 0) == 0; }

int appendModel(TraceResult& r, int code, int first, int end) {
  if (r.modelCount >= r.maxModels()) return kTooManyModels;
  const auto k = static_cast<std::size_t>(r.modelCount++);
  r.modelCodes[k] = static_cast<std::int16_t>(code);
  r.modelFirst[k] = static_cast<std::int16_t>(first);
  r.modelEnd[k] = static_cast<std::int16_t>(end);
  return eRecoEngineSuccess;
}

}  // namespace

// The upper bound of 32767 keeps the list sizes within the 16-bit counters, and the lower bound of
// 1 leaves no list empty. When memory runs out, some lists may already have their new size and
// others not, so a result that returned false must not be traced into.
bool TraceResult::allocate(int models, int words) {
  const auto modelRoom = static_cast<std::size_t>(std::clamp(models, 1, 32767));
  const auto wordRoom = static_cast<std::size_t>(std::clamp(words, 1, 32767));
  try {
    answers.assign(wordRoom, 0);
    segments.assign(wordRoom, WordSegment{});
    modelCodes.assign(modelRoom, 0);
    modelFirst.assign(modelRoom, 0);
    modelEnd.assign(modelRoom, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// The counts are cleared first, so a failed or pathless search leaves no answers. A failure status
// passed in skips the trace, but the volume flag is still worked out.
int TraceBack::CloseSearchEngine(int status, SearchMemory& mem) {
  TraceResult& r = mem.result;
  r.modelCount = 0;
  r.answerCount = 0;
  if (status == eRecoEngineSuccess) {
    lastPass(mem.searched - 1, mem);
    if (r.bestSymbol < 0) {
      status = kNoPath;
    } else {
      engines::console("siproc===========regular==========closing ASR\n");
      // Align mode starts at the stop symbol itself in the last searched frame. Word mode starts
      // where find_best_sym left startSymbol and startFrame, which may be an earlier word end.
      if (mem.alignMode != 0) {
        status = back_trace_beam(r.bestSymbol, mem.searched - 1, mem);
      } else if ((r.startSymbol == 0 && r.startFrame == 0) || r.startSymbol < 0) {
        status = kNoPath;
      } else {
        status = back_trace_beam(r.startSymbol, r.startFrame, mem);
      }
      engines::console("siproc===========regular==========closing ASR done backgrace\n");
    }
  }
  if (r.modelCount > r.maxModels()) status = kTooManyModels;
  mem.volumeStatus = set_volume_flag(mem.volume, mem.largestSample, mem.smallestSample);
  return status;
}

int TraceBack::lastPass(int t, SearchMemory& mem) {
  TraceResult& r = mem.result;
  r.bestSymbol = -1;
  r.totalScore = -32768;
  const int parity = t & 1;
  // This has to precede find_best_sym: it resets the N-best count to 0, and find_best_sym then
  // raises an empty count to 1 so that index 0 passes a check against GetNumNbests.
  if (mem.nbestOn != 0 && mem.alignMode == 0) {
    engines::console("about to find good sym %d\n", t);
    find_good_syms(parity, mem);
  }
  engines::console("===last frame search =========\n");
  find_best_sym(parity, mem);
  r.totalScore += mem.search.normaliser();
  return eRecoEngineSuccess;
}

// A word-final stop symbol is looked up as a word end of the last frame. For another stop symbol
// the latest word end lies further back, and the exit cell names it; without an exit cell both
// outputs are -1.
void TraceBack::startOf(int global, int parity, int lastFrame, SearchMemory& mem, int& symbol, int& frame) {
  if (mem.network.wordFinal(global % mem.network.symbolsPerSet())) {
    symbol = global;
    frame = lastFrame;
    return;
  }
  const StateCell* exit = mem.search.exitCell(global, parity, mem.network);
  engines::console("????? == got bestword NOT NOT as word end\n");
  symbol = exit ? exit->backSymbol : -1;
  frame = exit ? exit->backFrame : -1;
}

void TraceBack::find_best_sym(int parity, SearchMemory& mem) {
  TraceResult& r = mem.result;
  const SymbolNetwork& net = mem.network;
  if (mem.alignMode == 0) {
    r.startSymbol = -1;
    r.startFrame = -1;
  }
  r.bestSymbol = -1;
  const int lastFrame = mem.searched - 1;
  for (int i = 0; i < net.stopCount(); ++i) {
    for (int set = 0; set < net.setCount(); ++set) {
      // Global symbols number the sets one after another: with 50 symbols per set, stop symbol 7
      // of set 2 is 2 * 50 + 7 = 107, and 107 % 50 gives the 7 back.
      const int global = set * net.symbolsPerSet() + net.stopSymbol(i);
      const StateCell* exit = mem.search.exitCell(global, parity, net);
      if (exit == nullptr || exit->score <= BeamSearch::kNoScore) continue;
      const std::int64_t score = std::int64_t{exit->score} + mem.transitionWeight;
      // Only a strictly higher score replaces the best, so the first of several equal candidates
      // stays. lastPass supplies the floor of -32768 that the first one must beat.
      if (score <= r.totalScore) continue;
      r.totalScore = score;
      r.bestSymbol = global;
      if (mem.alignMode != 0) continue;
      r.setOffset = set * net.modelsPerSet();
      int symbol = -1, frame = -1;
      startOf(global, parity, lastFrame, mem, symbol, frame);
      r.startSymbol = static_cast<std::int16_t>(symbol);
      r.startFrame = static_cast<std::int16_t>(frame);
    }
  }
  if (r.nbest.count == 0) r.nbest.count = 1;
}

int TraceBack::find_good_syms(int parity, SearchMemory& mem) {
  engines::console("In find good syms\n");
  const SymbolNetwork& net = mem.network;
  TraceResult& r = mem.result;
  r.nbest.count = 0;
  for (int i = 0; i < net.stopCount(); ++i) {
    for (int set = 0; set < net.setCount(); ++set) {
      const int global = set * net.symbolsPerSet() + net.stopSymbol(i);
      const StateCell* exit = mem.search.exitCell(global, parity, net);
      if (exit == nullptr || exit->score <= BeamSearch::kNoScore) continue;
      const std::int16_t score = static_cast<std::int16_t>(std::clamp<std::int32_t>(
          std::int32_t{exit->score} + mem.transitionWeight, -32768, 32767));
      int symbol = -1, frame = -1;
      startOf(global, parity, mem.searched - 1, mem, symbol, frame);
      if (back_trace_beam(symbol, frame, mem) != eRecoEngineSuccess) continue;
      nb_uniq(r.answers.data(), r.answerCount, score, r.nbest);
    }
  }
  nb_sort(r.nbest);
  engines::console("N-bests : ========??? %d\n", r.nbest.count);
  return eRecoEngineSuccess;
}

// Clears the answer and model counts on entry, so the lists describe only the latest trace. A
// negative frame means that there is no word end to follow and succeeds with no words, while a
// start the store does not hold gives kNoPath.
int TraceBack::back_trace_beam(int symbol, int frame, SearchMemory& mem) {
  TraceResult& r = mem.result;
  r.answerCount = 0;
  r.modelCount = 0;
  if (frame < 0) return eRecoEngineSuccess;
  if (mem.alignMode != 0) mem.cm.hypoCount = 0;
  const int cell = mem.search.wordEnds().find(symbol, frame, mem.searched);
  if (cell < 0) return kNoPath;
  return mem.alignMode != 0 ? traceModels(cell, mem) : traceWords(cell, frame, mem);
}

// Steps from word end to word end, last word first. The models inside a word are recovered from
// the network, by following predecessors until another word-final symbol or the beginning, so
// their frame ranges are stored as 0.
int TraceBack::traceWords(int cell, int frame, SearchMemory& mem) {
  TraceResult& r = mem.result;
  const SymbolNetwork& net = mem.network;
  const WordEndStore& ends = mem.search.wordEnds();
  r.segmentCount = 0;
  int endFrame = frame;
  int firstReal = -1, lastReal = -1;
  while (true) {
    const int global = ends.cell(cell).symbol;
    const int base = global % net.symbolsPerSet();
    if (!net.wordFinal(base)) return kNoPath;
    int wordModels = 1;
    int status = appendModel(r, net.modelCode(base), 0, 0);
    for (int b = net.predecessor(base); status == eRecoEngineSuccess && b >= 0 && !net.wordFinal(b);
         b = net.predecessor(b)) {
      status = appendModel(r, net.modelCode(b), 0, 0);
      ++wordModels;
    }
    if (status != eRecoEngineSuccess) return status;
    const int word = net.wordIndex(base);
    const std::string& name = mem.models.wordNames[static_cast<std::size_t>(word)];
    if (!startsWith(name, "_S") && !startsWith(name, "_F") && r.segmentCount < r.maxWords()) {
      r.segments[static_cast<std::size_t>(r.segmentCount++)] =
          WordSegment{static_cast<std::int16_t>(wordModels), static_cast<std::int16_t>(word)};
    }
    if (startsWith(name, "_FIL")) r.flags = static_cast<std::int16_t>(r.flags | 1);
    if (!startsWith(name, "_")) r.flags = static_cast<std::int16_t>(r.flags | 2);
    r.answers[static_cast<std::size_t>(r.answerCount++)] = static_cast<std::int16_t>(word);
    // The word is stored before this test, which keeps the next write in bounds but uses up the
    // last slot: with room for 10 words, the tenth ends the trace with kTooManyWords.
    if (r.answerCount >= r.maxWords()) return kTooManyWords;
    const int previous = ends.backOf(cell);
    const int firstFrame = previous == ends.none() ? 0 : ends.frameOf(previous);
    if (!startsWith(name, "_")) {
      // Words ending at frames 75 and 40 add 75 - 40 = 35 and then 40 - 0 = 40. lastReal is set
      // once, by the latest such word, while firstReal is overwritten until the earliest, giving
      // 75 and 0 here.
      r.realSpeechFrames = static_cast<std::int16_t>(r.realSpeechFrames + endFrame - firstFrame);
      if (lastReal < 0) lastReal = endFrame;
      firstReal = firstFrame;
    }
    if (previous == ends.none()) break;
    cell = previous;
    endFrame = firstFrame;
  }
  // Searched frames are shifted to analysed frames before the change to samples: with 120
  // analysed, 100 searched and firstReal 30, the first sample is (30 + 20) * 160 = 8000.
  const int offset = mem.analysed - mem.searched;
  r.firstSample = firstReal < 0 ? 0 : (firstReal + offset) * 160;
  r.lastSample = lastReal < 0 ? 0 : (lastReal + offset) * 160;
  return eRecoEngineSuccess;
}

int TraceBack::traceModels(int cell, SearchMemory& mem) {
  TraceResult& r = mem.result;
  const SymbolNetwork& net = mem.network;
  const WordEndStore& ends = mem.search.wordEnds();
  ConfidenceMeasure& cm = mem.cm;
  while (true) {
    const int global = ends.cell(cell).symbol;
    const int base = global % net.symbolsPerSet();
    const int end = ends.frameOf(cell) + 1;
    if (net.wordFinal(base)) {
      r.answers[static_cast<std::size_t>(r.answerCount++)] = static_cast<std::int16_t>(net.wordIndex(base));
      if (r.answerCount >= r.maxWords()) return kTooManyWords;
      if (cm.hypoCount < ConfidenceMeasure::kWords) {
        cm.hypoWords[static_cast<std::size_t>(cm.hypoCount)] = static_cast<std::int16_t>(net.wordIndex(base));
        cm.hypoEnds[static_cast<std::size_t>(cm.hypoCount++)] = static_cast<std::int16_t>(end);
      }
    }
    const int previous = ends.backOf(cell);
    // first is inclusive and end exclusive, so neighbouring models meet without a gap: a previous
    // cell at frame 9 and this one at frame 24 give 10 and 25.
    const int first = previous == ends.none() ? 0 : ends.frameOf(previous) + 1;
    const int status = appendModel(r, net.modelCode(base), first, end);
    if (status != eRecoEngineSuccess) return status;
    if (previous == ends.none()) break;
    cell = previous;
  }
  return eRecoEngineSuccess;
}

// Returns 1 for a different sequence and 0 for a match, which keeps the higher score. At most 20
// words are compared, counted from the end of the utterance, so longer paths that differ only
// before those are treated as the same.
int TraceBack::nb_uniq_each(const std::int16_t* words, int count, std::int16_t score, NBestEntry& entry) {
  const int kept = std::min(count, NBestEntry::kWords);
  if (entry.count != kept || !std::equal(words, words + kept, entry.words.begin())) return 1;
  entry.score = std::max(entry.score, score);
  return 0;
}

int TraceBack::nb_uniq(const std::int16_t* words, int count, std::int16_t score, NBestList& list) {
  for (int i = 0; i < list.count; ++i) {
    if (nb_uniq_each(words, count, score, list.entries[static_cast<std::size_t>(i)]) == 0) return eRecoEngineSuccess;
  }
  if (list.count >= NBestList::kEntries) return kNBestFull;
  NBestEntry& entry = list.entries[static_cast<std::size_t>(list.count++)];
  entry.score = score;
  entry.count = static_cast<std::int16_t>(std::min(count, NBestEntry::kWords));
  std::copy(words, words + entry.count, entry.words.begin());
  return eRecoEngineSuccess;
}

// Sorts the order list and leaves the entries in place. Scores -50, -10, -30 turn the order 0, 1,
// 2 into 1, 2, 0. Equal scores are not swapped, so they keep the order in which they were found.
void TraceBack::nb_sort(NBestList& list) {
  for (int i = 0; i < list.count; ++i) list.order[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i);
  for (int pass = 0; pass < list.count; ++pass) {
    for (int i = 0; i + 1 < list.count; ++i) {
      auto& a = list.order[static_cast<std::size_t>(i)];
      auto& b = list.order[static_cast<std::size_t>(i + 1)];
      if (list.entries[static_cast<std::size_t>(a)].score < list.entries[static_cast<std::size_t>(b)].score) std::swap(a, b);
    }
  }
}

int TraceBack::GetNumNbests(const SearchMemory& mem) { return mem.result.nbest.count; }

// Index 0 is the path of the last trace at its full length. Higher indexes go through the sorted
// order to entries cut to 20 words, and an index outside the list has 0 words.
int TraceBack::GetAnswerCount(const SearchMemory& mem, int n) {
  const TraceResult& r = mem.result;
  if (n == 0) return r.answerCount;
  if (n > 0 && n < r.nbest.count) return r.nbest.entries[static_cast<std::size_t>(r.nbest.order[static_cast<std::size_t>(n)])].count;
  return 0;
}

const char* TraceBack::GetAnswerWord(int i, const SearchMemory& mem, int n) {
  const TraceResult& r = mem.result;
  int word = -1;
  if (n == 0 && i >= 0 && i < r.answerCount) {
    // Words are stored last first, so with 3 answers word 0 is read from slot 2.
    word = r.answers[static_cast<std::size_t>(r.answerCount - 1 - i)];
  } else if (n > 0 && n < r.nbest.count) {
    const NBestEntry& e = r.nbest.entries[static_cast<std::size_t>(r.nbest.order[static_cast<std::size_t>(n)])];
    if (i >= 0 && i < e.count) word = e.words[static_cast<std::size_t>(e.count - 1 - i)];
  }
  if (word < 0 || static_cast<std::size_t>(word) >= mem.models.wordNames.size()) return nullptr;
  return mem.models.wordNames[static_cast<std::size_t>(word)].c_str();
}

// Hands out the indexes as stored, last word first, unlike GetAnswerWord. The pointer leads into
// the result itself, so a later trace can overwrite what it shows.
const std::int16_t* TraceBack::GetAnswerIndex(const SearchMemory& mem, int n) {
  const TraceResult& r = mem.result;
  if (n == 0) return r.answers.data();
  if (n > 0 && n < r.nbest.count) return r.nbest.entries[static_cast<std::size_t>(r.nbest.order[static_cast<std::size_t>(n)])].words.data();
  return nullptr;
}

}  // namespace asr
