#pragma once
#include <map>
#include <string>
#include <vector>

#include "engines/recogniser/compiler/CRecoDict.h"
#include "engines/recogniser/compiler/LetterTreeWriter.h"

// Writes the language folder read by CRecoDict: "cAttValue.txt", "onewphone.list", one tree
// per letter, and "Dict/phone.lis" and "Dict/dict.bin". The prediction used to code dictionary
// entries is computed from the rule description itself, not from the written trees.
class LanguageWriter {
 public:
  struct Output {
    std::string name;  // phone names joined by "_", or "_" for silence
    std::string phoneClass;  // "VOICED", "UNVOICED", "SHORT_PAUSE" or "NO_ATTRIBUTE"
  };
  struct Word {
    std::string spelling;
    std::vector<std::string> phones;
  };

  // Letters in attribute order; the four classes follow them in "cAttValue.txt".
  std::string letters;
  std::vector<Output> outputs;
  std::map<char, LetterTreeWriter::Node> trees;  // one per letter
  std::vector<std::string> phones;
  std::vector<Word> words;  // several entries of one spelling: preferred first

  // Attribute value of a letter, and of a class name.
  int letterValue(char letter) const;
  int classValue(const std::string& name) const;
  // Phone names predicted by the rules for an upper-case spelling; false when a letter has no tree.
  bool predict(const std::string& spelling, std::vector<std::string>& names) const;
  // The dictionary entry of a word: its upper-case spelling and its edits against the prediction;
  // false when the word cannot be coded.
  bool entryFor(const Word& word, std::string& spelling, std::string& edits) const;
  // Writes every file below `languageFolder` (the folder and "Dict" must exist); the error text
  // names what failed.
  bool write(const std::string& languageFolder, std::string& error) const;

 private:
  int evaluate(const LetterTreeWriter::Node& node, const std::vector<int>& context) const;
  bool dictionaryBytes(std::vector<uint8_t>& bytes, std::string& error) const;
  Pronunciation indexes(const std::vector<std::string>& names) const;
};
