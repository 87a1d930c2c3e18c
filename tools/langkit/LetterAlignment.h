#pragma once
#include <map>
#include <string>
#include <vector>

#include "engines/recogniser/compiler/LanguageWriter.h"

// Aligns the letters of spelt words with their phones: every letter gives nothing ("_"), one
// phone, or two phones joined by "_" ("k_s"). The pairs are learnt from the words themselves
// (hard expectation-maximisation: the best alignment of every word under the current pair costs,
// then the costs from the pairs those alignments use), starting from phones found near the
// letter's place in the word. Two-phone outputs are kept only when frequent, at most `maxPairs`
// of them, so that the language's output list stays short.
class LetterAlignment {
 public:
  // The output name of each letter of `word.spelling` (empty when the word cannot be aligned).
  using Outputs = std::vector<std::string>;

  LetterAlignment(const std::string& letters, size_t maxPairs);

  // Learns the pair costs from `words` (spellings upper case, phones of the language).
  void learn(const std::vector<LanguageWriter::Word>& words);
  // The best alignment of one word under the learnt costs; false when there is none.
  bool align(const LanguageWriter::Word& word, Outputs& outputs) const;
  // The two-phone outputs the alignments may use.
  std::vector<std::string> pairNames() const;

 private:
  using Costs = std::map<std::string, double>;  // output name -> cost, per letter

  void startingCosts(const std::vector<LanguageWriter::Word>& words);
  void costsFromCounts(const std::vector<std::map<std::string, double>>& counts, bool keepPairs);
  double cost(char letter, const std::string& output) const;

  std::string letters_;
  size_t maxPairs_;
  std::vector<Costs> costs_;  // indexed by the letter's place in `letters_`
};
