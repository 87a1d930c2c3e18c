#pragma once
#include <cstddef>
#include <string>

#include "engines/recogniser/compiler/LanguageWriter.h"

// Makes a language hold a whole plain pronunciation dictionary ("WORD PH1 PH2 ...", see
// PlainDictionary): its letter-to-sound trees are learnt from the dictionary's training words
// (letters aligned with phones, then one tree per letter; letters the dictionary never spells
// keep their described rule), and every word it can spell and pronounce joins the language's own
// words, which keep their pronunciations. One word in ten, chosen by its spelling, is held out of
// the training so that the trees can be judged on words they never saw.
class DictionaryLanguage {
 public:
  struct Report {
    size_t added = 0;       // pronunciations taken from the plain dictionary
    size_t skipped = 0;     // pronunciations left out
    size_t trained = 0;     // words the trees learnt from
    size_t heldOut = 0;     // words held out of the training
    size_t wordsRight = 0;  // held-out words predicted entirely right
    size_t phones = 0;      // phones of the held-out words
    size_t phoneErrors = 0; // substitutions, deletions and insertions against them
  };

  // False with an error text when the dictionary cannot be read or the trees cannot be stored.
  static bool build(LanguageWriter& language, const std::string& plainDictionary, Report& report,
                    std::string& error);
  // Whether a spelling (upper case) belongs to the held-out words.
  static bool heldOut(const std::string& spelling);
};
