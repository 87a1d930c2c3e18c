#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "JsonField.h"
#include "engines/recogniser/compiler/LanguageWriter.h"

// Reads the letter-to-sound rule of one letter: a node asks one context attribute by name
// ("letter-1", "letter+2", "class-1", ...), maps sets of letters or classes to an output or to a
// further node, and gives its default output otherwise. A rule that is a plain output name gives
// that output for every context.
class LetterRuleReader {
 public:
  // `language` supplies the letters and the outputs; it must outlive the reader.
  explicit LetterRuleReader(const LanguageWriter& language);

  LetterTreeWriter::Node node(const JsonField& field) const;

  // The attribute names in attribute order (0 .. 11).
  static const std::vector<std::string>& attributeNames();

 private:
  LetterTreeWriter::Case readCase(const JsonField& field) const;
  std::vector<uint8_t> values(const JsonField& field) const;
  uint8_t output(const JsonField& field) const;
  uint8_t letter(const JsonField& field, char c) const;

  const LanguageWriter& language_;
};
