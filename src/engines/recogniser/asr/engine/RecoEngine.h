// The recogniser engine's table of operations, filled by RecoEngineOpen in
// every recogniser instance. The instance reaches the engine only through it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engines/recogniser/asr/engine/SearchMemory.h"

namespace asr {

// Holds one plain function pointer per engine operation and no engine state: the caller supplies
// the SearchMemory with every call, so one filled table can serve several memories. Slots start as
// null and may be called only after RecoEngineOpen has filled them. Operations that change the
// engine take the memory as Mem, and queries take it as CMem. The place of the memory among the
// arguments varies from slot to slot, so check each signature before calling.
struct RecoEngine {
  using Mem = SearchMemory&;
  using CMem = const SearchMemory&;
  int (*OpenASR)(const std::string&, std::int32_t, Mem) = nullptr;
  void (*CloseASR)(Mem) = nullptr;
  int (*OpenSearchEngine)(Mem) = nullptr;
  int (*CallSearchEngine)(const std::int16_t*, Mem, std::int32_t, int) = nullptr;
  // The number comes before the memory here, while CallSearchEngine takes its numbers after it.
  int (*CloseSearchEngine)(int, Mem) = nullptr;
  std::int16_t (*SpeechDetected)(CMem) = nullptr;
  std::int16_t (*SpeechEnded)(CMem) = nullptr;
  std::int16_t (*SADState)(CMem) = nullptr;
  int (*JAC_load)(const std::string&, Mem, const std::string&, const std::string&) = nullptr;
  int (*JAC_save)(const std::string&, Mem) = nullptr;
  int (*JAC_clear)(Mem) = nullptr;
  std::int32_t (*JAC_update)(Mem) = nullptr;
  std::string (*GetDetails)(CMem) = nullptr;
  void (*SetFillerlevel)(std::int32_t, Mem) = nullptr;
  std::int16_t (*GetFrameCount)(CMem) = nullptr;
  std::int64_t (*GetTotalScore)(CMem) = nullptr;
  std::int16_t (*GetCycleCount)(CMem) = nullptr;
  const std::int16_t* (*GetAnswerIndex)(CMem, int) = nullptr;
  // The memory sits between the two numbers, unlike in GetAnswerIndex, where it comes first. Both
  // numbers are int, so swapping them compiles without complaint.
  const char* (*GetAnswerWord)(int, CMem, int) = nullptr;
  int (*GetAnswerCount)(CMem, int) = nullptr;
  void (*SetRecoNBest)(Mem, std::int16_t) = nullptr;
  std::int16_t (*GetRecoNBest)(CMem) = nullptr;
  int (*GetNumNbests)(CMem) = nullptr;
  std::int16_t (*GetConfidenceScore)(CMem) = nullptr;
  void (*SetRecoCM)(std::int16_t, std::int16_t, Mem) = nullptr;
  // Results come back through the two references, in the same order in which SetRecoCM takes its
  // values.
  void (*GetRecoCM)(std::int16_t&, std::int16_t&, CMem) = nullptr;
  void (*SetRecoGaussSel)(Mem, const std::array<std::int16_t, 2>&) = nullptr;
  // RecoEngineOpen binds this to a function that writes nothing, so the array keeps what the
  // caller put there. The ORM, SS and real-time-guard getters behave alike.
  void (*GetRecoGaussSel)(CMem, std::array<std::int16_t, 2>&) = nullptr;
  void (*SetRecoORM)(Mem, const std::array<std::int16_t, 8>&) = nullptr;
  void (*GetRecoORM)(CMem, std::array<std::int16_t, 8>&) = nullptr;
  void (*SetRecoSS)(Mem, const std::array<std::int16_t, 2>&) = nullptr;
  void (*GetRecoSS)(CMem, std::array<std::int16_t, 2>&) = nullptr;
  void (*GetRealTimeGuardTh)(CMem, std::int16_t&) = nullptr;
  void (*GetRealTGuard)(CMem, std::int16_t&) = nullptr;
  void (*SetRealTimeGuardTh)(Mem, std::int16_t) = nullptr;
  void (*SetRealTGuard)(Mem, std::int16_t) = nullptr;
  std::int16_t (*GetVolumeStatus)(CMem) = nullptr;
  std::int16_t (*GetSearchMemorySize)(CMem) = nullptr;
  std::int16_t (*GetMaxFrames)(CMem) = nullptr;
  void (*SetRecoPrune)(Mem, std::int16_t) = nullptr;
  void (*SetRecoTransiWeight)(Mem, std::int16_t) = nullptr;
  // The array size is part of the type, so a caller has to pass exactly five values.
  void (*SetRecoSAD)(Mem, const std::array<std::int16_t, 5>&) = nullptr;
  void (*SetRecoJacRate)(Mem, std::int16_t) = nullptr;
  void (*SetRecoJAC)(Mem, const std::array<std::int16_t, 7>&) = nullptr;
  void (*SetRecoSBC)(Mem, std::int16_t) = nullptr;
  void (*SetRecoVolRange)(Mem, const std::array<std::int16_t, 2>&) = nullptr;
  std::int16_t (*GetRecoPrune)(CMem) = nullptr;
  std::int16_t (*GetRecoTransiWeight)(CMem) = nullptr;
  // Returned by value: changing the array has no effect on the engine until it is passed to
  // SetRecoSAD.
  std::array<std::int16_t, 5> (*GetRecoSAD)(CMem) = nullptr;
  std::int16_t (*GetRecoJacRate)(CMem) = nullptr;
  std::array<std::int16_t, 7> (*GetRecoJAC)(CMem) = nullptr;
  std::int16_t (*GetRecoSBC)(CMem) = nullptr;
  std::array<std::int16_t, 2> (*GetRecoVolRange)(CMem) = nullptr;
};

// Fills every slot of the table; RecoEngineClose does nothing.
void RecoEngineOpen(RecoEngine& engine);
void RecoEngineClose(RecoEngine& engine);

}  // namespace asr
