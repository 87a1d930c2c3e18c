/*
 * Drives a whole recording through the recogniser for the tests: settings first, then the engine
 * is opened, frames of 160 samples are passed on until getframe returns non-zero, and the last
 * status goes into the close. The words are afterwards read from the same memory's traceback.
 */
#include "EngineRunner.h"

#include <gtest/gtest.h>

#include <vector>

#include "engines/recogniser/asr/RecoFA.h"
#include "engines/recogniser/asr/engine/EngineOperations.h"
#include "engines/recogniser/asr/engine/EngineStatus.h"

namespace asr::testing {

int runUtterance(SearchMemory& mem, const std::filesystem::path& wav) {
  SetRecoPrune(mem, -15);
  SetRecoTransiWeight(mem, 2);
  SetRecoJacRate(mem, 400);
  OpenSearchEngine(mem);
  RecoFA source;
  EXPECT_EQ(source.init(RecoFAConfig{}, wav.string()), 0);
  source.open();
  source.start();
  std::vector<std::int16_t> frame(160);
  int queued = 0, status = eRecoEngineSuccess;
  while (source.getframe(frame.data(), 1, queued) == 0) {
    status = CallSearchEngine(frame.data(), mem, queued, 1);
    if (status != eRecoEngineSuccess) return status;
  }
  return CloseSearchEngine(status, mem);
}

std::string recognisedWords(const SearchMemory& mem) {
  std::string out;
  for (int i = 0; i < TraceBack::GetAnswerCount(mem, 0); ++i) {
    const std::string w = TraceBack::GetAnswerWord(i, mem, 0);
    // An empty result takes no separator, so leading silence leaves no space.
    if (w != "_SIL") out += (out.empty() ? "" : " ") + w;
  }
  return out;
}

}  // namespace asr::testing
