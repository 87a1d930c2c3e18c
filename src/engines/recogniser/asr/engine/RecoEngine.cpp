#include "engines/recogniser/asr/engine/RecoEngine.h"

#include "engines/recogniser/asr/engine/ConfidenceDetails.h"
#include "engines/recogniser/asr/engine/EngineOperations.h"
#include "engines/recogniser/asr/engine/JacUpdate.h"
#include "engines/recogniser/asr/engine/TraceBack.h"

namespace asr {
namespace {

// The Gaussian-selection, ORM, SS and real-time-guard settings are accepted and not kept.
template <std::size_t N>
void ignoreValues(SearchMemory&, const std::array<std::int16_t, N>&) {}
// The caller's array is left as it was, so it must hold sensible values before the call.
template <std::size_t N>
void leaveValues(const SearchMemory&, std::array<std::int16_t, N>&) {}
// Plain overloads for the slots that carry one value instead of an array.
void ignoreValue(SearchMemory&, std::int16_t) {}
void leaveValue(const SearchMemory&, std::int16_t&) {}

}  // namespace

void RecoEngineOpen(RecoEngine& e) {
  e.OpenASR = &OpenASR;
  e.CloseASR = &CloseASR;
  e.OpenSearchEngine = &OpenSearchEngine;
  e.CallSearchEngine = &CallSearchEngine;
  e.CloseSearchEngine = &CloseSearchEngine;
  e.SpeechDetected = &SpeechDetected;
  e.SpeechEnded = &SpeechEnded;
  e.SADState = &SADState;
  e.JAC_load = &JAC_load;
  e.JAC_save = &JAC_save;
  e.JAC_clear = &JAC_clear;
  e.JAC_update = &JAC_update;
  e.GetDetails = &GetDetails;
  e.SetFillerlevel = &SetFillerlevel;
  e.GetFrameCount = &GetFrameCount;
  e.GetTotalScore = &GetTotalScore;
  e.GetCycleCount = &GetCycleCount;
  e.GetAnswerIndex = &TraceBack::GetAnswerIndex;
  e.GetAnswerWord = &TraceBack::GetAnswerWord;
  e.GetAnswerCount = &TraceBack::GetAnswerCount;
  e.SetRecoNBest = &SetRecoNBest;
  e.GetRecoNBest = &GetRecoNBest;
  e.GetNumNbests = &TraceBack::GetNumNbests;
  e.GetConfidenceScore = &GetConfidenceScore;
  e.SetRecoCM = &SetRecoCM;
  e.GetRecoCM = &GetRecoCM;
  // The template argument has to equal the array size in the slot's type; a different one does not
  // compile.
  e.SetRecoGaussSel = &ignoreValues<2>;
  e.GetRecoGaussSel = &leaveValues<2>;
  e.SetRecoORM = &ignoreValues<8>;
  e.GetRecoORM = &leaveValues<8>;
  e.SetRecoSS = &ignoreValues<2>;
  e.GetRecoSS = &leaveValues<2>;
  e.GetRealTimeGuardTh = &leaveValue;
  e.GetRealTGuard = &leaveValue;
  e.SetRealTimeGuardTh = &ignoreValue;
  e.SetRealTGuard = &ignoreValue;
  e.GetVolumeStatus = &GetVolumeStatus;
  e.GetSearchMemorySize = &GetSearchMemorySize;
  e.GetMaxFrames = &GetMaxFrames;
  e.SetRecoPrune = &SetRecoPrune;
  e.SetRecoTransiWeight = &SetRecoTransiWeight;
  e.SetRecoSAD = &SetRecoSAD;
  e.SetRecoJacRate = &SetRecoJacRate;
  e.SetRecoJAC = &SetRecoJAC;
  e.SetRecoSBC = &SetRecoSBC;
  e.SetRecoVolRange = &SetRecoVolRange;
  e.GetRecoPrune = &GetRecoPrune;
  e.GetRecoTransiWeight = &GetRecoTransiWeight;
  e.GetRecoSAD = &GetRecoSAD;
  e.GetRecoJacRate = &GetRecoJacRate;
  e.GetRecoJAC = &GetRecoJAC;
  e.GetRecoSBC = &GetRecoSBC;
  e.GetRecoVolRange = &GetRecoVolRange;
}

// The table owns nothing that needs releasing. Its pointers stay set, so a closed table cannot be
// told from an open one by testing them for null.
void RecoEngineClose(RecoEngine&) {}

}  // namespace asr
