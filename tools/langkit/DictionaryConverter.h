#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

#include "engines/recogniser/compiler/LanguageWriter.h"

// Turns a plain "WORD PH1 PH2 ..." dictionary into a language's "phone.lis" and "dict.bin".
// The language's own words come first: a spelling it lists keeps its pronunciations, and the
// plain dictionary adds the other words that the language can spell, pronounce and code.
class DictionaryConverter {
 public:
  struct Summary {
    size_t added = 0;    // pronunciations taken from the plain dictionary
    size_t skipped = 0;  // pronunciations left out
  };

  // Writes `folder`/phone.lis and `folder`/dict.bin (the folder must exist).
  static bool convert(const LanguageWriter& language, const std::string& plainDictionary,
                      const std::filesystem::path& folder, Summary& summary, std::string& error);
  // Writes the phone list and the dictionary of `language`'s words into `folder`.
  static bool write(const LanguageWriter& language, const std::filesystem::path& folder,
                    std::string& error);
};
