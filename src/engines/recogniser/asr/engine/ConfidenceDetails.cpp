/*
 * Turns a finished utterance's result into one line of text. Segments and phone records are two
 * parallel lists that are walked backwards together, one index into the phone records being
 * carried from word to word. Confidences pass through one of the two ConfidenceMeasure scales on
 * the way out. The search memory is only read, so the result and the confidences must already be
 * in it.
 */
#include "engines/recogniser/asr/engine/ConfidenceDetails.h"

#include <algorithm>
#include <cstdio>

namespace asr {
namespace {

constexpr std::size_t kCapacity = 8040;
constexpr std::size_t kWordLimit = 7201;

std::string format(const char* pattern, const char* text, int value) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, pattern, text, value);
  return buffer;
}

std::string format(const char* pattern, int a, int b) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, a, b);
  return buffer;
}

}  // namespace

std::string GetDetails(const SearchMemory& mem) {
  const TraceResult& r = mem.result;
  if (r.flags < 2) return "{ 10 | 10}<";
  // A density of zero or more means the filler served as anti-model; a negative one selects the
  // scale for best-observation scores.
  const bool filler = mem.scorer.fillerDensity() >= 0;
  const auto map = [filler](int value, int group) {
    return filler ? ConfidenceMeasure::conf2score(value, group) : ConfidenceMeasure::conf2score_antimax(value, group);
  };
  std::string text = "{";
  if (mem.cm.components[0] < -29999) {
    text += " 35 | 35}";
  } else {
    // Records are stored last phone first and words last word first; both are written in spoken order.
    std::string words;
    // The segments' model counts say how many phone records the path has. The smaller of that sum
    // and the records present is where the first spoken word's phones end.
    int stored = 0;
    for (int w = 0; w < r.segmentCount; ++w) stored += r.segments[static_cast<std::size_t>(w)].models;
    int end = std::min(stored, static_cast<int>(mem.phoneConfidenceCount));
    for (int w = r.segmentCount - 1; w >= 0; --w) {
      const WordSegment& segment = r.segments[static_cast<std::size_t>(w)];
      const int wordConfidence =
          w < static_cast<int>(mem.wordConfidences.size()) ? mem.wordConfidences[static_cast<std::size_t>(w)] : 0;
      std::string piece = " [" + mem.models.wordNames[static_cast<std::size_t>(segment.word)];
      const int first = end - segment.models;
      // Each word owns the records from first up to end. With model counts 3 and 4 for segments 0
      // and 1, segment 1 takes records 6 down to 3, then segment 0 takes 2 down to 0. The test
      // against 0 covers a record count that was capped.
      for (int k = end - 1; k >= first && k >= 0; --k) {
        const PhoneConfidence& p = mem.phoneConfidences[static_cast<std::size_t>(k)];
        piece += format(" (%s,%d)", p.name.data(), map(p.confidence, ConfidenceMeasure::phone2group(p.phone)));
      }
      end = first;
      piece += format(" %d| %d ]", map(wordConfidence, -2), wordConfidence);
      // A word is added whole or not at all, so the text is never cut inside a bracket here.
      if (words.size() + piece.size() >= kWordLimit) {
        words += "...";
        break;
      }
      words += piece;
    }
    text += words;
    text += format(" %d | %d}", map(mem.confidenceScore, -2), mem.confidenceScore);
  }
  text += format(" <%d,%d", r.firstSample, r.lastSample);
  if (text.size() >= kCapacity) text.resize(kCapacity - 1);
  return text;
}

}  // namespace asr
