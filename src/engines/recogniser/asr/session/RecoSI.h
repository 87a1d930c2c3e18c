// The recogniser instance: the engine's table of operations and working
// memory, the frame source on one recording, and the recognition loop.
//
// States: 0 closed (after create and close), 1 open (after open and stop),
// 2 recognised (after start, which returns once the whole file is searched).
// Status codes of the RecoSI_* operations: 0 success; 1 failure; 2 out of
// memory; 3 not allowed in this state; 4 engine open failed; 5 JAC load or
// save failed; 6 frame source failed; 7 audio and engine/JAC failure;
// 10 capture file not created.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engines/recogniser/asr/RecoFA.h"
#include "engines/recogniser/asr/engine/RecoEngine.h"
#include "engines/recogniser/asr/engine/SearchMemory.h"
#include "engines/recogniser/asr/session/RecoParams.h"

namespace asr {

using RecoCallback = void (*)(void* caller, int status);

struct RecoSI {
  RecoEngine engine;
  std::unique_ptr<SearchMemory> memory;
  std::vector<std::int16_t> frame;
  std::string jacPath;
  std::string treePath;
  std::string grammarFolder;
  int recoStatus = 100;
  int jacStatus = 0;
  std::optional<RecoFA> audio;
  std::array<std::int32_t, 5> audioParams{8000, 100, 20000, 10, 20};
  std::string audioPath;
  int audioStatus = 0;
  int state = 0;
  std::FILE* capture = nullptr;
  int started = 0;
  int stopreco = 0;
  RecoCallback speakCallback = nullptr;
  RecoCallback doneCallback = nullptr;
  void* caller = nullptr;
  // Search-area capacities used when the engine opens (the engine's own by default).
  BeamSearch::Capacities capacities;
};

// The file name of a recording's path: what follows its last "/" or "\\".
std::string recordingFileName(const std::string& path);

int RecoSI_create(RecoSI** handle);
int RecoSI_open(RecoSI* si, const char* audioPath, const char* grammarFolder, const char* jacPath, const char* treePath,
                std::int32_t memoryWords, RecoCallback speak, RecoCallback done, void* caller);
int RecoSI_getparams(RecoSI* si, RecoParams& params);
int RecoSI_setparams(RecoSI* si, const RecoParams& params);
int RecoSI_setfillerlevel(std::int32_t level, RecoSI* si);
int RecoSI_start(RecoSI* si, int unused, const char* capturePath);
int RecoSI_stop(RecoSI* si);
int RecoSI_wdcount(RecoSI* si, int& count, int nbest);
int RecoSI_word(RecoSI* si, int index, const char*& name, int nbest);
int RecoSI_confidence(RecoSI* si, std::int16_t& confidence);
int RecoSI_status(RecoSI* si, int& reco, int& audio, int& jac);
int RecoSI_close(RecoSI* si);
int RecoSI_destroy(RecoSI* si);

// The recognition loop, run on the caller's thread.
void RecoSIL_thread(RecoSI* si);
int RecoSIL_freeopen(RecoSI* si);

}  // namespace asr
