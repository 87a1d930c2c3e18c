#pragma once
#include "engines/recogniser/compiler/LanguageWriter.h"

// The English language description: phones, letter-to-sound rules and the pronunciation
// dictionary of the demo lessons' words (with "_FILL", the filler word of the grammars).
class EnglishLanguage {
 public:
  static LanguageWriter build();
  static const std::vector<std::string>& phones();
  static bool voiced(const std::string& phone);
};
