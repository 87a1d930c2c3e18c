#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engines/recogniser/compiler/CRecoDict.h"

// Encodes "dict.bin": entries sorted by word, each word prefix-coded against the previous word and
// its pronunciation stored as an edit string of the letter-to-sound prediction, itself
// prefix-coded against the previous entry's edits.
class DictionaryWriter {
 public:
  struct Entry {
    std::string word;  // upper case (or letter codes), bytes 1..127
    std::string edits;
  };

  // The shortest edit string turning `prediction` into `target`; false when a position exceeds
  // what an edit code can hold.
  static bool editString(const Pronunciation& prediction, const Pronunciation& target,
                         std::string& edits);
  // The file bytes (length first). Entries must be sorted by word, pronunciations of one word
  // in order of preference. False when an entry cannot be coded.
  static bool encode(const std::vector<Entry>& entries, std::vector<uint8_t>& file);
};
