#pragma once
#include <string>
#include <vector>

#include "JsonField.h"
#include "engines/recogniser/compiler/ModelSetWriter.h"

// Reads the "models" part of a description into the contents of a model set: configuration,
// transition records, mixture densities, weights, means (or their quantised form), variances
// with their Gaussian constants, the silence HMM, the context trees of tree mode and the
// quantisation classes. Every reference (mean, variance, weight row, density, transition
// record) is checked against what the description holds.
class ModelSetReader {
 public:
  // `phones`: the language's phone names, which the context trees name.
  static ModelSetWriter::Description read(const JsonField& part, const std::vector<std::string>& phones);

 private:
  static ModelSet::Config config(const JsonField& field);
  static std::vector<int16_t> scales(const JsonField& field, int32_t dim);
  static std::vector<int16_t> transition(const JsonField& field);
  static std::vector<int16_t> density(const JsonField& field, const ModelSetWriter::Description& d);
  static void weights(const JsonField& field, ModelSetWriter::Description& d);
  static std::vector<int16_t> vector(const JsonField& field, size_t dim, bool bytes);
  static std::vector<std::vector<int16_t>> vectors(const JsonField& field, size_t dim, bool bytes);
  static void quantisedMeans(const JsonField& field, ModelSetWriter::Description& d);
  static void variances(const JsonField& field, ModelSetWriter::Description& d);
  static void silence(const JsonField& field, ModelSetWriter::Description& d);
  static void quantisationClasses(const JsonField& part, ModelSetWriter::Description& d);
  static void checkTransitions(const JsonField& part, const ModelSetWriter::Description& d,
                               size_t phoneCount);
  static void checkMonophoneDensities(const JsonField& part, const ModelSetWriter::Description& d,
                                      size_t phoneCount);
};
