#pragma once
#include <string>
#include <vector>

#include "engines/recogniser/compiler/LanguageWriter.h"

// Reads a pronunciation dictionary in the plain "WORD PH1 PH2 ..." form: ";;;" comments,
// alternative pronunciations as "WORD(2)", phones with stress digits ("AH0").
class PlainDictionary {
 public:
  // The words whose spelling uses only `letters` and whose phones are all in `phones`;
  // `skipped` counts the others. False when the file cannot be read.
  static bool read(const std::string& path, const std::string& letters,
                   const std::vector<std::string>& phones, std::vector<LanguageWriter::Word>& words,
                   size_t& skipped);
};
