#include "DictionaryLanguage.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "LetterAlignment.h"
#include "LetterTreeLearner.h"
#include "PlainDictionary.h"
#include "engines/recogniser/compiler/RecoDT.h"

namespace {
constexpr size_t kMaxOutputs = 128;
constexpr uint32_t kHeldOutShare = 10;  // one word in ten

std::string upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Substitutions, deletions and insertions turning `a` into `b`.
size_t editDistance(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The class of a learnt output, which the trees may ask of the outputs before: a vowel ends in
// "VOICED", a consonant in "UNVOICED", a silent letter is a "SHORT_PAUSE"; "NO_ATTRIBUTE" stays
// for the places before the word.
std::string classOf(const std::string& name) {
  static const std::set<std::string> vowels{"aa", "ae", "ah", "ao", "aw", "ay", "eh", "er",
                                            "ey", "ih", "iy", "ow", "oy", "uh", "uw"};
  if (name == "_") return "SHORT_PAUSE";
  return vowels.count(name.substr(name.rfind('_') + 1)) ? "VOICED" : "UNVOICED";
}

int outputIndex(LanguageWriter& language, const std::string& name) {
  for (size_t i = 0; i < language.outputs.size(); ++i) {
    if (language.outputs[i].name == name) return static_cast<int>(i);
  }
  if (language.outputs.size() >= kMaxOutputs) return -1;
  language.outputs.push_back({name, classOf(name)});
  return static_cast<int>(language.outputs.size() - 1);
}

// One training word in ten, chosen by its spelling, checks the questions the others chose.
bool checking(const std::string& spelling) {
  uint32_t hash = 5381;
  for (unsigned char c : spelling) hash = hash * 33 + c;
  return hash % 10 == 3;
}

// The example of the letter at `i`: the letters around it, the classes of the outputs before it
// and its own output.
LetterTreeLearner::Example exampleAt(const LanguageWriter& language, const std::string& spelling,
                                     const LetterAlignment::Outputs& outputs, int i) {
  const int none = language.classValue("NO_ATTRIBUTE");
  const int n = static_cast<int>(spelling.size());
  LetterTreeLearner::Example e;
  for (int k = 0; k < 4; ++k) {
    const int before = i - 4 + k, after = i + 1 + k;
    e.context[k] = static_cast<uint8_t>(before >= 0 ? language.letterValue(spelling[before]) : none);
    e.context[4 + k] = static_cast<uint8_t>(after < n ? language.letterValue(spelling[after]) : none);
    e.context[8 + k] = static_cast<uint8_t>(before >= 0 ? language.classValue(classOf(outputs[before])) : none);
  }
  e.checking = checking(spelling);
  return e;
}

// Aligns the training words, gives the language the outputs they use (with the classes the trees
// ask) and collects the examples of every letter.
bool examplesOf(LanguageWriter& language, const std::vector<LanguageWriter::Word>& training,
                std::map<char, std::vector<LetterTreeLearner::Example>>& examples) {
  LetterAlignment alignment(language.letters, kMaxOutputs - std::min(kMaxOutputs, language.outputs.size()));
  alignment.learn(training);
  for (const auto& name : alignment.pairNames()) {
    if (outputIndex(language, name) < 0) return false;
  }
  for (auto& o : language.outputs) o.phoneClass = classOf(o.name);
  LetterAlignment::Outputs outputs;
  for (const auto& w : training) {
    if (!alignment.align(w, outputs)) continue;
    for (int i = 0; i < static_cast<int>(w.spelling.size()); ++i) {
      LetterTreeLearner::Example e = exampleAt(language, w.spelling, outputs, i);
      const int output = outputIndex(language, outputs[i]);
      if (output < 0) return false;
      e.output = static_cast<uint8_t>(output);
      examples[w.spelling[i]].push_back(e);
    }
  }
  return true;
}
}  // namespace

bool DictionaryLanguage::heldOut(const std::string& spelling) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (unsigned char c : spelling) hash = (hash ^ c) * 16777619u;
  return hash % kHeldOutShare == 0;
}

bool DictionaryLanguage::build(LanguageWriter& language, const std::string& plainDictionary, Report& report,
                               std::string& error) {
  report = Report{};
  std::vector<LanguageWriter::Word> plain;
  if (!PlainDictionary::read(plainDictionary, language.letters, language.phones, plain, report.skipped)) {
    error = "cannot read " + plainDictionary;
    return false;
  }
  // The first pronunciation of each spelling teaches the trees or judges them.
  std::vector<LanguageWriter::Word> training, judged;
  std::set<std::string> seen;
  for (const auto& w : plain) {
    if (!seen.insert(w.spelling).second) continue;
    (heldOut(w.spelling) ? judged : training).push_back(w);
  }
  std::map<char, std::vector<LetterTreeLearner::Example>> examples;
  if (!examplesOf(language, training, examples)) {
    error = "the alignment needs more outputs than a language holds";
    return false;
  }
  const std::vector<uint8_t> counts(RecoDT::kAttributeCount,
                                    static_cast<uint8_t>(language.letters.size() + RecoDT::kClassCount));
  const LetterTreeLearner learner(counts);
  for (const auto& [letter, some] : examples) language.trees[letter] = learner.learn(some);
  report.trained = training.size();
  std::vector<std::string> predicted;
  for (const auto& w : judged) {
    if (!language.predict(w.spelling, predicted)) continue;
    ++report.heldOut;
    report.wordsRight += predicted == w.phones ? 1 : 0;
    report.phones += w.phones.size();
    report.phoneErrors += editDistance(predicted, w.phones);
  }
  std::set<std::string> own;
  for (const auto& w : language.words) own.insert(upper(w.spelling));
  std::string spelling, edits;
  for (auto& w : plain) {
    if (own.count(w.spelling) || !language.entryFor(w, spelling, edits)) {
      ++report.skipped;
      continue;
    }
    language.words.push_back(std::move(w));
    ++report.added;
  }
  return true;
}
