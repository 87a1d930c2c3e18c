#pragma once
#include <string>
#include <vector>

#include "JsonField.h"
#include "engines/recogniser/compiler/LanguageWriter.h"

// Reads the "language" part of a description: the letters, the phones, the outputs of the
// letter-to-sound rules with their classes, one rule per letter, and the words with their
// pronunciations (several pronunciations of a word in order of preference).
class LanguageReader {
 public:
  static LanguageWriter read(const JsonField& part);

  // Phone names of a pronunciation written as "ph1 ph2 ..."; each must be a phone of `phones`.
  static std::vector<std::string> pronunciation(const JsonField& field,
                                                const std::vector<std::string>& phones);

 private:
  static std::string letters(const JsonField& field);
  static std::vector<std::string> phones(const JsonField& field);
  static std::vector<LanguageWriter::Output> outputs(const JsonField& field,
                                                     const std::vector<std::string>& phones);
  static void rules(const JsonField& field, LanguageWriter& language);
  static std::vector<LanguageWriter::Word> words(const JsonField& field, const LanguageWriter& language);
};
