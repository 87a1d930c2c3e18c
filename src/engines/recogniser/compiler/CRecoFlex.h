#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engines/recogniser/compiler/CRecoDict.h"
#include "engines/recogniser/compiler/GrammarGraph.h"
#include "engines/recogniser/compiler/LoadedLanguages.h"
#include "engines/recogniser/compiler/ModelSet.h"

// The grammar compiler of one CallFlex call: the language (dictionary, letter-to-sound trees,
// model set; read once per process, see LoadedLanguages), and the network compiled from a
// grammar text.
class CRecoFlex {
 public:
  static constexpr uint8_t kSilencePhone = 255;
  static constexpr int32_t kNoWord = 0xfffe;

  struct HmmEntry {
    int32_t phone, left, right;
    bool operator==(const HmmEntry&) const = default;
  };
  struct Symbol {
    int32_t hmm = 0;
    int32_t word = kNoWord;
    std::vector<int32_t> successors;
  };

  // Returns 0; 2 when the dictionary fails; 5 for byte means with add bias; 1 otherwise.
  int LoadLanguage(const std::string& dataFolder, const std::string& language,
                   const std::string& dictFolder, const std::string& modelsFolder, int byteOrder,
                   int dictFlags);
  // Returns 0; 1 syntax error (or cyclic rules); 2 a word without pronunciation; 9 when the
  // options need the letter-to-sound prediction while the trees are off.
  int ParseGrammar(const std::string& text, unsigned maxProns, int predictionFlag, int autoSilence);

  int byteOrder() const { return byteOrder_; }
  const ModelSet& models() const { return language_->models; }
  // The packed forms of the language's means and variances kept between compiles.
  PackedVectorCache& packedMeans() const { return language_->packedMeans; }
  PackedVectorCache& packedVariances() const { return language_->packedVariances; }
  const CRecoDict& dictionary() const { return dict_; }
  const std::vector<std::string>& words() const { return graph_.words(); }
  const std::vector<Pronunciation>& pronunciations() const { return prons_; }
  const std::vector<HmmEntry>& hmms() const { return hmms_; }
  const std::vector<Symbol>& symbols() const { return symbols_; }
  const std::vector<int32_t>& startList() const { return entries_.at(0); }
  const std::vector<int32_t>& stopList() const { return stops_; }
  const GrammarGraph& graph() const { return graph_; }

 private:
  int addMultiplePronunciations();
  int createHmms();
  int basePronunciation(const std::string& word, Pronunciation& pron);
  void addHmms(const Pronunciation& pron);
  HmmEntry entryFor(const Pronunciation& pron, size_t i) const;
  int32_t hmmOf(const Pronunciation& pron, size_t i) const;
  void createSymbols(int32_t state);

  CRecoDict dict_;
  std::shared_ptr<const LoadedLanguages::Language> language_ =
      std::make_shared<const LoadedLanguages::Language>();
  int byteOrder_ = 1;
  GrammarGraph graph_;
  unsigned maxProns_ = 2;
  int predictionFlag_ = 0;
  int autoSilence_ = 1;
  size_t baseWords_ = 0;
  std::vector<Pronunciation> prons_;
  std::vector<HmmEntry> hmms_;
  std::vector<Symbol> symbols_;
  std::vector<std::vector<int32_t>> entries_;  // entry symbols of each state
  std::vector<bool> visited_;
  std::vector<int32_t> stops_;
};
