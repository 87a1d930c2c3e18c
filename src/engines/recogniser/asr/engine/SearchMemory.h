// The working memory of one opened recogniser engine: the loaded models and
// network, the front-end and detector state of the per-frame pass, the
// compensation, the search, the result of the last utterance and the
// confidence record. Every engine operation receives it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engines/recogniser/asr/FeatureFrontEnd.h"
#include "engines/recogniser/asr/FolderFiles.h"
#include "engines/recogniser/asr/RecoModels.h"
#include "engines/recogniser/asr/SpeechDetector.h"
#include "engines/recogniser/asr/VolumeRange.h"
#include "engines/recogniser/asr/engine/BeamSearch.h"
#include "engines/recogniser/asr/engine/ConfidenceMeasure.h"
#include "engines/recogniser/asr/engine/JacCompensation.h"
#include "engines/recogniser/asr/engine/ObservationScorer.h"
#include "engines/recogniser/asr/engine/SymbolNetwork.h"
#include "engines/recogniser/asr/engine/TraceBack.h"

namespace asr {

struct PhoneConfidence {
  std::int64_t score = 0;
  std::int64_t antiSum = 0;
  std::int32_t confidence = 0;
  std::int32_t length = 0;
  std::int32_t phone = 0;
  std::array<char, 8> name{};
};

struct SearchMemory {
  static constexpr int kMaxFrames = 200;          // frames of the feature history
  static constexpr std::int32_t kMinimumWords = 6316;

  // Engine.
  std::int32_t memoryWords = 0;
  std::string folder;
  BeamSearch::Capacities capacities;
  RecoModels models;
  FolderFiles modelFiles;                       // the bytes the models were read from
  std::vector<std::int16_t> alignNet;           // the alignment network while it runs
  SymbolNetwork network;                        // view of models.network or alignNet
  std::vector<std::int16_t> secondTransitions;  // none is supplied by the loader

  // Parameters.
  std::int16_t prune = -3 * 64;
  // A model set whose best path is this far behind the best from frame `setBeamFrom` on is no
  // longer searched (0: every set to the end). Chosen on real recordings: results as with every
  // set searched, two-thirds of the search's work on a reading.
  std::int16_t setBeam = 1000;
  std::int16_t setBeamFrom = 30;
  std::int16_t transitionWeight = 0;
  std::int16_t sbc = 0;
  std::int16_t nbestOn = 0;
  VolumeRange volume;
  std::int16_t switchWord = 2;
  std::array<std::int16_t, kMaxCepstra> cepstralMean{};

  // Per-frame pass.
  FrontEndSettings frontEnd;
  CepstrumRing ring{};
  std::array<std::int16_t, 256> window{};
  std::array<std::int16_t, 256> power{};
  std::array<std::int16_t, kMaxFilters> logMel{};
  BlockExponents exponents;
  std::int16_t preMemory = 0;
  std::int16_t firstFrame = 1;
  std::uint16_t analysed = 0;
  std::int16_t searched = 0;
  std::int16_t ringIndex = 0;
  std::int32_t queued = 0;
  std::int16_t largestSample = 0;
  std::int16_t smallestSample = 0;
  std::int16_t cycleCount = 0;
  std::vector<std::int16_t> history;  // kMaxFrames x n packed words
  std::int32_t historyPos = 0;
  SpeechDetector detector;

  // Compensation, search and result.
  JacCompensation jac;
  ObservationScorer scorer;
  BeamSearch search;
  std::int16_t alignMode = 0;
  TraceResult result;
  std::int16_t volumeStatus = 0;

  // Confidence.
  ConfidenceMeasure cm;
  std::int16_t confidenceScore = 0;
  std::array<PhoneConfidence, 140> phoneConfidences{};
  std::int16_t phoneConfidenceCount = 0;
  std::vector<std::int32_t> wordConfidences;  // per word segment, filled by the adaptation

  int dim() const { return models.dim(); }
  int n() const { return models.staticCount; }
};

}  // namespace asr
