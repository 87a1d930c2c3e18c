// The operations of the recogniser engine on its working memory: opening
// and closing, one utterance's search, and the parameter getters and
// setters. The engine's table of operations (RecoEngine) points at these.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engines/recogniser/asr/engine/SearchMemory.h"

namespace asr {

inline constexpr std::array<std::int16_t, 8> K_mean = {14149, -4777, -746, 287, -2014, -749, -773, -171};

// Opening and closing.
int OpenASR(const std::string& folder, std::int32_t memoryWords, SearchMemory& mem);
void CloseASR(SearchMemory& mem);
int Init_Search(SearchMemory& mem, const std::int16_t* means);
int AllocateRecoMemory(SearchMemory& mem, int frames, const std::string& folder);
void SetDefault(SearchMemory& mem);
// The grammar length of "sent_len.bin" in the folder: 0 when missing or outside 0..50.
std::int32_t readGrammarLength(const std::string& folder);

// One utterance.
int OpenSearchEngine(SearchMemory& mem);
int CallSearchEngine(const std::int16_t* frame, SearchMemory& mem, std::int32_t queued, int flag);
int CloseSearchEngine(int status, SearchMemory& mem);
int search_a_frame(const std::int16_t* features, int hasFeatures, int t, SearchMemory& mem);
void SetFillerlevel(std::int32_t level, SearchMemory& mem);

// Speech detection.
std::int16_t SpeechDetected(const SearchMemory& mem);
std::int16_t SpeechEnded(const SearchMemory& mem);
std::int16_t SADState(const SearchMemory& mem);

// Compensation file and adaptation.
int JAC_load(const std::string& path, SearchMemory& mem, const std::string& folder, const std::string& tree);
int JAC_save(const std::string& path, SearchMemory& mem);
int JAC_clear(SearchMemory& mem);

// Results.
std::int16_t GetConfidenceScore(const SearchMemory& mem);
std::int16_t GetFrameCount(const SearchMemory& mem);
std::int64_t GetTotalScore(const SearchMemory& mem);
std::int16_t GetCycleCount(const SearchMemory& mem);
std::int16_t GetVolumeStatus(const SearchMemory& mem);
std::int16_t GetSearchMemorySize(const SearchMemory& mem);
std::int16_t GetMaxFrames(const SearchMemory& mem);

// Parameters (prune and transition weight are stored times 64).
void SetRecoPrune(SearchMemory& mem, std::int16_t value);
std::int16_t GetRecoPrune(const SearchMemory& mem);
void SetRecoTransiWeight(SearchMemory& mem, std::int16_t value);
std::int16_t GetRecoTransiWeight(const SearchMemory& mem);
void SetRecoSAD(SearchMemory& mem, const std::array<std::int16_t, 5>& values);
std::array<std::int16_t, 5> GetRecoSAD(const SearchMemory& mem);
void SetRecoJAC(SearchMemory& mem, const std::array<std::int16_t, 7>& values);
std::array<std::int16_t, 7> GetRecoJAC(const SearchMemory& mem);
void SetRecoJacRate(SearchMemory& mem, std::int16_t rate);
std::int16_t GetRecoJacRate(const SearchMemory& mem);
void SetRecoSBC(SearchMemory& mem, std::int16_t value);
std::int16_t GetRecoSBC(const SearchMemory& mem);
void SetRecoVolRange(SearchMemory& mem, const std::array<std::int16_t, 2>& values);
std::array<std::int16_t, 2> GetRecoVolRange(const SearchMemory& mem);
void SetRecoNBest(SearchMemory& mem, std::int16_t on);
std::int16_t GetRecoNBest(const SearchMemory& mem);
void SetRecoCM(std::int16_t adaptation, std::int16_t nbest, SearchMemory& mem);
void GetRecoCM(std::int16_t& adaptation, std::int16_t& nbest, const SearchMemory& mem);

// Scores of a segment's frames from the feature history: out[state x count + frame].
void observation_likelihood(int first, int count, const HmmView& hmm, std::int16_t* out, int n, const SearchMemory& mem);
int cap_in_check(const char* label, std::uint16_t need, std::uint16_t capacity);

}  // namespace asr
