// One recognition as the application runs it: the caller's paths, the
// instance, and the session operations around it.
// Session statuses: 0 success; 1 the instance operation failed; 3 already
// open; 4 not open; 5 still running; 6 not running.
#pragma once

#include <cstdint>
#include <string>

#include "engines/recogniser/asr/session/RecoSI.h"

namespace asr {

struct RecoSession {
  std::int32_t memorySize = 80000;
  std::string audioPath;
  std::string jacPath;
  std::string treePath;
  std::string grammarFolder;
  std::string capturePath;  // empty: no capture
  std::int32_t running = 0;
  std::int32_t open = 0;
  RecoSI* instance = nullptr;
  std::int32_t speakStatus = 0;
  std::int32_t doneStatus = 0;
};

int OpenReco(RecoSession& session);
int StartReco(RecoSession& session);
int StopReco(RecoSession& session);
int CloseReco(RecoSession& session);
// The recognised words of the best path joined without separator; 1 when
// there is none (text untouched).
int OutputResult(RecoSI* instance, std::string& text);
void SpeakCallback(void* session, int status);
void DoneCallback(void* session, int status);

}  // namespace asr
