#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engines/recogniser/compiler/UninitialisedVector.h"

// The acoustic model set of one language, read from its "Models" folder: configuration,
// transition records, mixture densities with their means, variances and Gaussian constants,
// the silence HMM, the context trees (absent in monophone mode) and the quantisation classes.
class ModelSet {
 public:
  struct Config {
    int32_t dim = 16;
    int32_t staticCount = 8;
    int32_t byteMeans = 0;
    int32_t byteVariances = 0;
    int32_t addBias = 1;
    int32_t setCount = 2;
    int32_t perSetTransitions = 0;
    int32_t pdfType = 0;
    int32_t packedCount = 0;
  };
  struct Component {
    int16_t weight;
    int32_t mean;
    int32_t variance;
  };

  static const std::array<int16_t, 10>& meanBias();

  // Returns 0, 5 when byte means come with add bias, 1 on any missing or inconsistent file.
  int load(const std::string& folder);

  const Config& config() const { return config_; }
  bool monophone() const { return monophone_; }
  const std::vector<int16_t>& scales() const { return scales_; }
  // Transition record number of phone p in set s.
  int32_t transitionNumber(int32_t phone, int32_t set) const;
  // Position of record c inside the transition data, -1 when out of range.
  int64_t transitionPosition(int32_t record) const;
  // The n x n values of the record at `position` (state count first).
  std::vector<int16_t> transitionRecord(int64_t position) const;
  // State count of record c, -1 when out of range.
  int32_t stateCount(int32_t record) const;
  // Density of emitting state k of phone p with contexts in set s, -1 when none.
  int32_t density(int32_t phone, int32_t left, int32_t right, int32_t state, int32_t set) const;
  int32_t densityCount() const { return static_cast<int32_t>(densityPositions_.size()); }
  // The components of density d; false when a number is out of range.
  bool components(int32_t density, std::vector<Component>& out) const;
  int32_t meanCount() const { return meanCount_; }
  int32_t varianceCount() const { return varianceCount_; }
  // dim values of mean/variance i (bytes sign-extended when stored as bytes).
  std::span<const int16_t> mean(int32_t i) const;
  std::span<const int16_t> variance(int32_t i) const;
  int16_t gconst(int32_t i) const { return gconsts_[i]; }
  const std::vector<int16_t>& silence() const { return silence_; }
  int16_t meanClass(int32_t i) const;
  int32_t centroidCount() const { return centroidCount_; }
  int32_t centroidLength() const { return centroidLength_; }
  const std::vector<int16_t>& centroids() const { return centroids_; }

 private:
  void readConfig(const std::string& folder);
  void readTrees(const std::string& folder);
  void readTransitions(const std::string& folder);
  void readDensities(const std::string& folder);
  void readMeans(const std::string& folder);
  void rebuildMeans(const std::string& folder);
  void readVariances(const std::string& folder);
  void readVq(const std::string& folder);
  int32_t monophoneDensity(int32_t phone, int32_t state, int32_t set) const;
  int32_t treeDensity(int32_t phone, int32_t left, int32_t right, int32_t state, int32_t set) const;
  bool answersYes(int32_t question, int32_t left, int32_t right) const;
  int64_t skipSubtree(int64_t pos, int depth) const;

  Config config_;
  std::vector<int16_t> scales_;
  bool monophone_ = true;
  KeptVector<uint8_t> questions_;
  KeptVector<int32_t> questionTable_;
  KeptVector<int16_t> treeData_;
  KeptVector<int32_t> treeTable_;
  KeptVector<int16_t> transitions_;
  KeptVector<int32_t> transitionOffsets_;
  KeptVector<int16_t> clusters_;
  std::vector<int32_t> densityPositions_;
  KeptVector<int16_t> weights_;
  int32_t weightRow_ = 0;
  KeptVector<int16_t> means_;
  int32_t meanCount_ = 0;
  KeptVector<int16_t> variances_;
  int32_t varianceCount_ = 0;
  KeptVector<int16_t> gconsts_;
  std::vector<int16_t> silence_;
  KeptVector<int16_t> classes_;
  int32_t centroidCount_ = 0;
  int32_t centroidLength_ = 0;
  std::vector<int16_t> centroids_;
};
