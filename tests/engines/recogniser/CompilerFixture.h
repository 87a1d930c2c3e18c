#pragma once
// Small synthetic languages for the grammar compiler's tests, written from their descriptions
// into a temporary folder.
#include <filesystem>
#include <string>
#include <vector>

#include "engines/recogniser/compiler/LanguageWriter.h"
#include "engines/recogniser/compiler/ModelSetWriter.h"
#include "support/TempDir.h"

namespace compiler_test {

// Options of a synthetic model set.
struct ModelOptions {
  int sets = 2;
  int emitting = 2;  // emitting states per phone
  bool trees = false;
  int pdfType = 0;
  bool packedCount = false;
  bool byteMeans = false;
  bool byteVariances = false;
  bool addBias = false;
  bool perSetTransitions = false;
  bool quantisedMeans = false;
  int16_t codebookSize = 256;
};

// A language of a few phones and letters: trees with ranges, defaults, new-attribute leaves,
// silent letters and a two-phone output; a dictionary with shared prefixes and every edit kind.
LanguageWriter tinyLanguage();

// The model set for `phoneCount` phones; the last phone's density has 41 components (filler).
ModelSetWriter::Description tinyModels(size_t phoneCount, const ModelOptions& options);

// Number of the density that emitting state k of phone p in set s uses, for each tree leaf.
std::vector<int32_t> treeLeaves(size_t phoneCount, const ModelOptions& o, int32_t p, int32_t s,
                                int32_t k);

// A fresh temporary folder of its own, removed with the object.
using TempFolder = TempDir;

// Writes DATA/Lang (language and models) below `data`.
void writeLanguage(const std::filesystem::path& data, const LanguageWriter& language,
                   const ModelSetWriter::Description& models);

// Reads a compiled file of 16-bit values (low byte first).
std::vector<int16_t> readWords(const std::filesystem::path& file);

}  // namespace compiler_test
