/*
 * Carries a recognition from creating the instance to destroying it in a single call, and turns
 * its outcome into a text, a confidence and a return code. Once the instance exists, each way out
 * destroys it first. The return code lives in one process-wide record that is reset at the start
 * and copied out at the end, so calls must not overlap.
 */
#include "engines/recogniser/asr/session/SoundDetect.h"
#include "engines/EngineConsole.h"

#include <cstdio>

#include "engines/recogniser/asr/engine/EngineStatus.h"
#include "engines/recogniser/asr/session/RecoSession.h"

namespace asr {
namespace {

AResult gResult;  // the process-wide result record

AResult failed() {
  gResult.returnCode = -1;
  return gResult;
}

// A failed search that ran out of room is told apart from one that found no path through the grammar.
void noteOutOfRoom(RecoSI* instance) {
  // Only the recogniser's own status decides. For other failures the return code stays 0, and the
  // failure text alone tells the caller.
  int reco = 0, audio = 0, jac = 0;
  RecoSI_status(instance, reco, audio, jac);
  if (!isOutOfRoom(reco)) return;
  engines::console("search out of room: %d\n", reco);
  gResult.returnCode = kSearchOutOfRoom;
}

}  // namespace

std::optional<std::int32_t> fillerLevelFromName(const std::string& audioPath) {
  const std::string name = recordingFileName(audioPath);
  if (name.empty()) return std::nullopt;
  // The test is case-sensitive: "rec/A01.wav" gives -1, while "rec/a01.wav" gives no level.
  if (name[0] == 'A') return -1;
  if (name[0] == 'B') return -2;
  return std::nullopt;
}

AResult sound_detect(const std::string& grammarFolder, std::int32_t memorySize, const std::string& audioPath,
                     const std::string& jacPath, const std::string& treePath, std::optional<std::string>& text,
                     std::int16_t& confidence) {
  return sound_detect_with(BeamSearch::Capacities{}, grammarFolder, memorySize, audioPath, jacPath, treePath, text,
                           confidence);
}

AResult sound_detect_with(const BeamSearch::Capacities& capacities, const std::string& grammarFolder,
                          std::int32_t memorySize, const std::string& audioPath, const std::string& jacPath,
                          const std::string& treePath, std::optional<std::string>& text, std::int16_t& confidence) {
  // The outputs take their failure values before the first step, so an early return leaves no text
  // and a confidence of -3000.
  gResult = AResult{};
  confidence = kFailureConfidence;
  text.reset();
  engines::console("sound_detect001\n");
  RecoSession s;
  s.memorySize = memorySize;
  s.audioPath = audioPath;
  s.jacPath = jacPath;
  s.treePath = treePath;
  s.grammarFolder = grammarFolder;
  if (RecoSI_create(&s.instance) != 0) {
    engines::console("create reco error\n");
    return failed();
  }
  // Must come before OpenReco, because the capacities are used when the engine opens.
  s.instance->capacities = capacities;
  if (OpenReco(s) != 0) {
    RecoSI_destroy(s.instance);
    return failed();
  }
  // Set after opening, since opening chooses a level of its own that this one replaces.
  if (const auto level = fillerLevelFromName(audioPath)) RecoSI_setfillerlevel(*level, s.instance);
  // StopReco runs only if StartReco succeeded, as the || ends at the first failure.
  if (StartReco(s) != 0 || StopReco(s) != 0) {
    CloseReco(s);
    RecoSI_destroy(s.instance);
    return failed();
  }
  // DoneCallback stored this status. A failed search is still a completed run, so it goes on to
  // the normal close instead of returning -1.
  if (s.doneStatus != 0) {
    text = kFailureText;
    noteOutOfRoom(s.instance);
  } else {
    std::string words;
    if (OutputResult(s.instance, words) == 0) text = words;
    if (RecoSI_confidence(s.instance, confidence) != 0) engines::console("Could not get confidence measure??\n");
  }
  const int closed = CloseReco(s);
  if (closed != 0) {
    engines::console("close error %d\n", closed);
    RecoSI_destroy(s.instance);
    return failed();
  }
  const int destroyed = RecoSI_destroy(s.instance);
  // A failed release takes precedence over a code set earlier, kSearchOutOfRoom included.
  if (destroyed != 0) gResult.returnCode = destroyed;
  return gResult;
}

}  // namespace asr
