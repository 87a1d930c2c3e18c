/*
 * Runs one recognition in four steps around a recogniser instance, with the flags open and running
 * deciding which step may come next. OpenReco, StartReco, StopReco and CloseReco belong in that
 * order, and a step out of turn returns its code without touching the instance. A flag changes
 * only after the instance operation has succeeded, so a failed step leaves the session where it
 * was and logs the three statuses.
 */
#include "engines/recogniser/asr/session/RecoSession.h"
#include "engines/EngineConsole.h"

#include <cstdio>

namespace asr {
namespace {

void logStatuses(RecoSI* si) {
  int reco = 0, audio = 0, jac = 0;
  RecoSI_status(si, reco, audio, jac);
  engines::console("Reco/audio status: %d %d %d\n", reco, audio, jac);
}

// The session's settings: prune -15, transition weight 2, 80 frames of
// end-of-speech silence, 400 means compensated per frame, a 500-frame buffer.
void overrideParams(RecoParams& p) {
  // Applied on top of what RecoSI_getparams delivered, so the fields not named here go back to the
  // instance as they were.
  p.prune = -15;
  p.transitionWeight = 2;
  p.sad[3] = 80;
  p.jac[0] = 400;
  p.audio[1] = 500;
  p.audio[2] = 20000;
  p.audio[3] = 10;
  p.audio[4] = 20;
}

}  // namespace

// The pointer is the session that OpenReco hands over as caller, so a RecoSession must not move
// while its instance can still call back.
void SpeakCallback(void* session, int status) { static_cast<RecoSession*>(session)->speakStatus = status; }
void DoneCallback(void* session, int status) { static_cast<RecoSession*>(session)->doneStatus = status; }

int OpenReco(RecoSession& s) {
  if (s.open != 0) return 3;
  if (RecoSI_open(s.instance, s.audioPath.c_str(), s.grammarFolder.c_str(), s.jacPath.c_str(), s.treePath.c_str(),
                  s.memorySize, &SpeakCallback, &DoneCallback, &s) != 0) {
    engines::console("Failed to open Reco\n");
    logStatuses(s.instance);
    return 1;
  }
  s.open = 1;
  RecoParams params;
  if (RecoSI_getparams(s.instance, params) != 0) {
    engines::console("Failed to get Reco parameters\n");
    logStatuses(s.instance);
  }
  overrideParams(params);
  if (RecoSI_setparams(s.instance, params) != 0) {
    engines::console("Failed to set Reco parameters\n");
    logStatuses(s.instance);
  }
  return 0;
}

int StartReco(RecoSession& s) {
  if (s.open == 0) return 4;
  if (s.running != 0) return 5;
  // The search runs inside this call, so running means "started and not yet stopped" rather than
  // "still searching".
  if (RecoSI_start(s.instance, 0, s.capturePath.empty() ? nullptr : s.capturePath.c_str()) != 0) {
    engines::console("Failed to start Reco\n");
    logStatuses(s.instance);
    return 1;
  }
  s.running = 1;
  return 0;
}

int StopReco(RecoSession& s) {
  if (s.open == 0) return 4;
  if (s.running == 0) return 6;
  if (RecoSI_stop(s.instance) != 0) {
    engines::console("Failed to stop Reco\n");
    logStatuses(s.instance);
    return 1;
  }
  s.running = 0;
  return 0;
}

int CloseReco(RecoSession& s) {
  if (s.open == 0) return 4;
  if (s.running != 0) return 5;
  if (RecoSI_close(s.instance) != 0) {
    engines::console("Failed to close Reco\n");
    logStatuses(s.instance);
    return 1;
  }
  s.open = 0;
  return 0;
}

int OutputResult(RecoSI* instance, std::string& text) {
  int count = 0;
  RecoSI_wdcount(instance, count, 0);
  // The count starts at 0, so a count call that fails without writing it also ends here.
  if (count <= 0) {
    engines::console("No recognition result - no words recognized\n");
    return 1;
  }
  std::string joined;
  for (int i = 0; i < count; ++i) {
    const char* name = nullptr;
    if (RecoSI_word(instance, i, name, 0) != 0 || name == nullptr) continue;
    for (const char* c = name; *c != '\0'; ++c) {
      // Line ends inside a name are dropped: "one\r" and "two\n" join to "onetwo".
      if (*c != '\r' && *c != '\n') joined.push_back(*c);
    }
  }
  text = joined;
  return 0;
}

}  // namespace asr
