/*
 * Turns a grammar text into a network of phone symbols for one loaded language. LoadLanguage has
 * to succeed first, because ParseGrammar takes pronunciations from dict_ and the phone context
 * rule from the model set. ParseGrammar builds the graph, adds "+k" words for further
 * pronunciations, fills prons_ and the shared hmms_ table, then walks the states from 0 to write
 * symbols_, entries_ and stops_. Words, pronunciations and transitions are joined by index, so
 * each step relies on the numbering left by the one before.
 */
#include "engines/recogniser/compiler/CRecoFlex.h"
#include "engines/EngineConsole.h"

#include <algorithm>
#include <cstdio>

#include "engines/recogniser/compiler/GrammarParser.h"
#include "engines/recogniser/compiler/LoadedLanguages.h"

namespace {
// Tests the prefix only, so "_SIL" followed by other characters counts as silence too.
bool isSilenceWord(const std::string& name) { return name.compare(0, 4, "_SIL") == 0; }
}  // namespace

int CRecoFlex::LoadLanguage(const std::string& dataFolder, const std::string& language,
                            const std::string& dictFolder, const std::string& modelsFolder,
                            int byteOrder, int dictFlags) {
  engines::console("start reading model ");
  engines::console("11  %s   %s  %s\n", language.c_str(), dataFolder.c_str(), dictFolder.c_str());
  byteOrder_ = byteOrder;
  int status = 0;
  const auto loaded =
      LoadedLanguages::get(dataFolder, language, dictFolder, modelsFolder, dictFlags, status);
  if (!loaded) {
    // models() dereferences language_, so a failed load puts an empty language there rather than a
    // null pointer.
    language_ = std::make_shared<const LoadedLanguages::Language>();
    return status;
  }
  dict_ = loaded->dictionary;
  language_ = loaded;
  return 0;
}

int CRecoFlex::ParseGrammar(const std::string& text, unsigned maxProns, int predictionFlag,
                            int autoSilence) {
  graph_ = GrammarGraph();
  prons_.clear();
  hmms_.clear();
  symbols_.clear();
  stops_.clear();
  autoSilence_ = autoSilence;
  GrammarParser parser(text, graph_);
  if (!parser.parse() || !graph_.process(autoSilence != 0)) return 1;
  maxProns_ = maxProns;
  predictionFlag_ = predictionFlag;
  if ((maxProns == 0 || predictionFlag) && !dict_.treesOn()) return 9;
  // Taken before any "+k" word is added: indices below baseWords_ are the grammar's own words, the
  // rest are further pronunciations.
  baseWords_ = graph_.words().size();
  if (maxProns > 1) {
    if (int r = addMultiplePronunciations()) return r;
  }
  if (createHmms() != 0) return 2;
  const size_t states = graph_.states().size();
  entries_.assign(states, {});
  visited_.assign(states, false);
  createSymbols(0);
  return 0;
}

int CRecoFlex::addMultiplePronunciations() {
  for (size_t i = 0; i < baseWords_; ++i) {
    // A copy, because addWord below may move the strings of the word list.
    const std::string base = graph_.words()[i];
    if (isSilenceWord(base)) continue;
    int count = 0;
    if (dict_.GetNumberEntries(base, count) != 0) return 2;
    // With predictionFlag_ set, basePronunciation starts at entry 0 instead of 1, so there is one
    // more to give out. With maxProns_ 2 and a count of 3, last is 2 and only "+1" is added.
    if (predictionFlag_) ++count;
    const int last = std::min<int>(static_cast<int>(maxProns_), count);
    for (int k = 1; k < last; ++k) {
      const std::string name = base + "+" + std::to_string(k);
      if (name.size() > GrammarParser::kMaxWord) return 2;
      graph_.duplicateTransitions(static_cast<int32_t>(i), graph_.addWord(name));
    }
  }
  return 0;
}

int CRecoFlex::basePronunciation(const std::string& word, Pronunciation& pron) {
  engines::console("in LookupBasePronunciation %s\n", word.c_str());
  std::string text;
  int r = 0;
  if (maxProns_ == 0 || predictionFlag_) {
    r = dict_.GetPronEntry(word, 0, pron, &text);
  } else {
    r = dict_.GetPronEntry(word, 1, pron, &text);
    if (r == 4 && !pron.empty()) r = 0;
  }
  // A word that nothing pronounces (its letters all silent) is refused, not compiled empty.
  if (r == 0 && pron.empty()) r = 1;
  if (r != 0) {
    engines::console("NO DICT D");
    return r;
  }
  engines::console("DCIT D %s %s\n", word.c_str(), text.c_str());
  return 0;
}

int CRecoFlex::createHmms() {
  // Index 0 is kept for silence: hmmOf returns it for the silence phone and a new Symbol starts
  // with it.
  hmms_ = {HmmEntry{kSilencePhone, kSilencePhone, kSilencePhone}};
  const auto& words = graph_.words();
  prons_.assign(words.size(), {});
  size_t extra = baseWords_;  // the "+k" words follow in the order of their base words
  for (size_t i = 0; i < baseWords_; ++i) {
    Pronunciation pron;
    if (isSilenceWord(words[i])) {
      pron = {kSilencePhone};
    } else if (basePronunciation(words[i], pron) != 0) {
      return 2;
    }
    addHmms(pron);
    prons_[i] = pron;
    for (int k = 1; extra < words.size() && words[extra] == words[i] + "+" + std::to_string(k);
         ++k, ++extra) {
      // No word is passed: the dictionary continues from the lookup basePronunciation has just
      // made, so no other lookup may come in between.
      if (dict_.GetNextEntry(pron, nullptr) != 0) return 2;
      addHmms(pron);
      prons_[extra] = pron;
    }
  }
  return 0;
}

// With a phone count of 40, the pronunciation {5, 9} gives (5, 40, 9) and (9, 5, 40), 40 marking a
// word edge. Monophone models leave both neighbours at kSilencePhone, so a phone has one entry
// whatever surrounds it.
CRecoFlex::HmmEntry CRecoFlex::entryFor(const Pronunciation& pron, size_t i) const {
  HmmEntry entry{pron[i], kSilencePhone, kSilencePhone};
  if (!models().monophone()) {
    const int32_t boundary = dict_.GetPhoneCount();
    entry.left = i > 0 ? pron[i - 1] : boundary;
    entry.right = i + 1 < pron.size() ? pron[i + 1] : boundary;
  }
  return entry;
}

int32_t CRecoFlex::hmmOf(const Pronunciation& pron, size_t i) const {
  if (pron[i] == kSilencePhone) return 0;
  auto it = std::find(hmms_.begin(), hmms_.end(), entryFor(pron, i));
  return it == hmms_.end() ? -1 : static_cast<int32_t>(it - hmms_.begin());
}

void CRecoFlex::addHmms(const Pronunciation& pron) {
  for (size_t i = 0; i < pron.size(); ++i) {
    if (pron[i] != kSilencePhone && hmmOf(pron, i) < 0) hmms_.push_back(entryFor(pron, i));
  }
}

// Works depth first: the target state is finished before the word leading to it, so that the
// word's last phone can copy the target's entry symbols as successors.
void CRecoFlex::createSymbols(int32_t s) {
  if (s < 0 || visited_[s]) return;
  visited_[s] = true;
  entries_[s].clear();
  const auto& states = graph_.states();
  const auto& transitions = graph_.transitions();
  for (int32_t t = states[s].firstTransition; t != 0; t = transitions[t - 1].next) {
    const auto& tran = transitions[t - 1];
    const int32_t d = tran.to - 1;
    createSymbols(d);
    const int32_t word = tran.word - 2;
    const Pronunciation& pron = prons_[word];
    if (pron.empty() || d < 0) continue;
    int32_t following = -1;
    // Built from the last phone back, since each phone needs the index of the one after it. Three
    // phones starting at symbol 10 become 10 (last), 11 and 12 (first), and 12 is the entry.
    for (size_t i = pron.size(); i-- > 0;) {
      Symbol sym;
      sym.hmm = hmmOf(pron, i);
      if (i + 1 == pron.size()) {
        sym.word = word;
        sym.successors = entries_[d];
        if (states[d].final) stops_.push_back(static_cast<int32_t>(symbols_.size()));
      } else {
        sym.successors = {following};
      }
      symbols_.push_back(std::move(sym));
      following = static_cast<int32_t>(symbols_.size() - 1);
    }
    entries_[s].push_back(following);
  }
  engines::console("autosil--:%d\n", autoSilence_);
  // Mode 1 gives each visited state a silence symbol; another nonzero mode skips states without
  // outgoing transitions. The symbol loops on itself, and its word 0 is the "_SIL" that process()
  // adds first.
  if (autoSilence_ == 1 || (autoSilence_ != 0 && states[s].firstTransition != 0)) {
    const auto self = static_cast<int32_t>(symbols_.size());
    Symbol sym;
    sym.word = 0;
    sym.successors = entries_[s];
    sym.successors.push_back(self);
    symbols_.push_back(std::move(sym));
    entries_[s].push_back(self);
    if (states[s].final) stops_.push_back(self);
  }
}
