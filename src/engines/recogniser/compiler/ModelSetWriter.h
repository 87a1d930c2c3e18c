#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engines/recogniser/compiler/ModelSet.h"

// Writes the input files of a model set ("Models" folder) from their contents.
class ModelSetWriter {
 public:
  struct Description {
    ModelSet::Config config;
    bool writePdfOptions = true;  // write the two optional configuration values
    std::vector<int16_t> scales;  // 2 x dim, when means or variances are bytes
    // Transition records (state count n, then n x n - 1 values), one per phone (or per phone and
    // set with per-set transitions), in record-number order.
    std::vector<std::vector<int16_t>> transitions;
    std::vector<std::vector<int16_t>> densities;  // raw density records
    int16_t weightRow = 0;                        // row length of "fxweight.cb"
    std::vector<int16_t> weights;
    std::vector<std::vector<int16_t>> means;  // dim values (byte values when byte means)
    std::vector<std::vector<int16_t>> variances;
    std::vector<int16_t> gconsts;
    std::vector<int16_t> silence;  // density numbers, then the transition number
    // Context trees; none in monophone mode.
    std::vector<std::vector<uint8_t>> questions;  // each: phone bytes (bit 7 = right context)
    std::vector<int16_t> treeData;
    std::vector<int32_t> treeTable;
    // Quantisation classes and centroids.
    std::vector<int16_t> classes;
    int16_t centroidLength = 0;
    std::vector<std::vector<int16_t>> centroids;
    // Means stored in quantised form instead of "fxmean.cb" (codebook size 16 or 256).
    bool quantisedMeans = false;
    int16_t codebookSize = 256;
    std::vector<int16_t> errors;  // dim x codebookSize
    std::vector<uint8_t> codes;   // one per coefficient of every mean
  };

  // False when a file cannot be written.
  static bool write(const std::string& folder, const Description& d);
};
