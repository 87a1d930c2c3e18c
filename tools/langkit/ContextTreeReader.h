#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "JsonField.h"
#include "engines/recogniser/compiler/ModelSetWriter.h"

// Reads the context trees of a tree-mode model set: named phone questions on the left and right
// context, and for every phone and set one tree per emitting state, whose nodes ask a question
// ({"ask": name, "yes": ..., "no": ...}) and whose leaves are density numbers. Fills the
// questions, the tree data and the tree table of a model set whose transitions and densities
// are already read.
class ContextTreeReader {
 public:
  ContextTreeReader(ModelSetWriter::Description& models, const std::vector<std::string>& phones);

  void read(const JsonField& questions, const JsonField& trees);

 private:
  void readQuestion(const JsonField& field);
  uint8_t contextByte(const JsonField& field, bool right) const;
  void readTree(const JsonField& node, int depth);
  size_t emittingStates(size_t phone, size_t set) const;

  ModelSetWriter::Description& d_;
  const std::vector<std::string>& phones_;
  std::vector<std::string> questionNames_;
};
