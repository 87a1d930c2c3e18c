/*
 * Writes a language folder from rules, phones and words held in memory. Letters and classes share
 * one numbering, which the lists, the trees and the prediction all use. For each dictionary word,
 * predict() applies the letter trees to the spelling, and only the edits that turn this prediction
 * into the real phones are stored. write() puts out the lists first, then the trees, then the
 * dictionary, and stops at the first failure, leaving the files already written in place.
 */
#include "engines/recogniser/compiler/LanguageWriter.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "engines/recogniser/compiler/DictionaryWriter.h"
#include "engines/recogniser/compiler/RecoDT.h"

namespace {
bool saveBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closed before the state is read, so that a failure while flushing the buffer is reported too.
  out.close();
  return out.good();
}

std::string upper(std::string s) {
  // The cast matters because toupper() is undefined for negative char values other than EOF.
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

int LanguageWriter::letterValue(char letter) const {
  auto p = letters.find(letter);
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int LanguageWriter::classValue(const std::string& name) const {
  const auto& names = RecoDT::classNames();
  for (size_t c = 0; c < names.size(); ++c) {
    // Classes are numbered after the letters: with 26 letters the first class is 26.
    if (name == names[c]) return static_cast<int>(letters.size() + c);
  }
  return -1;
}

// Follows the tree from node to node until a case without a further node, or a fallback, gives the
// output number. The first case holding the value wins. A letter missing from `letters` has the
// value -1, which no case can hold, so it ends in the fallback.
int LanguageWriter::evaluate(const LetterTreeWriter::Node& node, const std::vector<int>& context) const {
  if (node.attribute < 0 || node.attribute >= static_cast<int>(context.size())) return node.fallback;
  const int value = context[node.attribute];
  for (const auto& c : node.cases) {
    if (std::find(c.values.begin(), c.values.end(), value) == c.values.end()) continue;
    return c.next ? evaluate(*c.next, context) : c.output;
  }
  return node.fallback;
}

bool LanguageWriter::predict(const std::string& spelling, std::vector<std::string>& names) const {
  names.clear();
  const int none = classValue("NO_ATTRIBUTE");
  // Classes of the last four outputs, oldest first; before the first letter all are NO_ATTRIBUTE.
  std::vector<int> history(4, none);
  const int n = static_cast<int>(spelling.size());
  for (int i = 0; i < n; ++i) {
    std::vector<int> context(RecoDT::kAttributeCount);
    // For "CAT" at the A, attribute 3 is C, attribute 4 is T, and the other letter attributes are
    // NO_ATTRIBUTE because they lie outside the word. Attribute 11 is the class of the output just
    // before.
    for (int k = 0; k < 4; ++k) {
      context[k] = i - 4 + k >= 0 ? letterValue(spelling[i - 4 + k]) : none;
      context[4 + k] = i + 1 + k < n ? letterValue(spelling[i + 1 + k]) : none;
      context[8 + k] = history[k];
    }
    auto tree = trees.find(spelling[i]);
    if (tree == trees.end()) return false;
    const Output& out = outputs.at(evaluate(tree->second, context));
    if (out.name != "_") {
      std::string name = out.name;
      // An output may stand for several phones: "k_s" is split into "k" and "s". The first
      // character is left alone, so a name starting with an underscore keeps it.
      std::replace(name.begin() + 1, name.end(), '_', ' ');
      std::istringstream split(name);
      for (std::string p; split >> p;) names.push_back(p);
    }
    // Silent outputs enter the history as well, so it moves on by one for every letter.
    history.erase(history.begin());
    history.push_back(classValue(out.phoneClass));
  }
  return true;
}

Pronunciation LanguageWriter::indexes(const std::vector<std::string>& names) const {
  Pronunciation pron;
  for (const auto& name : names) {
    auto it = std::find(phones.begin(), phones.end(), name);
    // A name that is not in `phones` gets 255 instead of an index.
    pron.push_back(it == phones.end() ? 255 : static_cast<uint8_t>(it - phones.begin()));
  }
  return pron;
}

bool LanguageWriter::entryFor(const Word& word, std::string& spelling, std::string& edits) const {
  constexpr size_t kMaxEdits = 126;
  std::vector<std::string> predicted;
  spelling = upper(word.spelling);
  // The prediction is made from the upper-case spelling, the same text that is stored as the
  // entry's word.
  return predict(spelling, predicted) &&
         DictionaryWriter::editString(indexes(predicted), indexes(word.phones), edits) &&
         edits.size() <= kMaxEdits;
}

bool LanguageWriter::dictionaryBytes(std::vector<uint8_t>& bytes, std::string& error) const {
  std::vector<DictionaryWriter::Entry> entries;
  for (const auto& w : words) {
    DictionaryWriter::Entry entry;
    if (!entryFor(w, entry.word, entry.edits)) {
      error = "cannot code the word " + w.spelling;
      return false;
    }
    entries.push_back(std::move(entry));
  }
  // Sorted by spelling; the pronunciations of one word keep their order of preference.
  std::stable_sort(entries.begin(), entries.end(),
                   [](auto& a, auto& b) { return a.word < b.word; });
  if (!DictionaryWriter::encode(entries, bytes)) {
    error = "cannot code the dictionary";
    return false;
  }
  return true;
}

bool LanguageWriter::write(const std::string& folder, std::string& error) const {
  std::ofstream att(folder + "/cAttValue.txt", std::ios::trunc);
  // The order fixes the meaning of the file: an entry's line, counted from zero, equals its
  // letterValue() or classValue().
  for (char c : letters) att << c << '\n';
  for (const char* name : RecoDT::classNames()) att << name << '\n';
  std::ofstream list(folder + "/onewphone.list", std::ios::trunc);
  for (const auto& o : outputs) list << o.name << ' ' << o.phoneClass << '\n';
  std::ofstream phoneList(folder + "/Dict/phone.lis", std::ios::trunc);
  for (const auto& p : phones) phoneList << p << '\n';
  att.close();
  list.close();
  phoneList.close();
  if (!att || !list || !phoneList) {
    error = "cannot write the lists in " + folder;
    return false;
  }
  // Every attribute gets the same count, since letters and classes share one numbering: 26 letters
  // and 4 classes give 30.
  const std::vector<uint8_t> counts(RecoDT::kAttributeCount,
                                    static_cast<uint8_t>(letters.size() + RecoDT::kClassCount));
  for (char letter : letters) {
    std::vector<uint8_t> file;
    auto tree = trees.find(letter);
    if (tree == trees.end() || !LetterTreeWriter::encode(tree->second, counts, file) ||
        !saveBytes(folder + "/" + RecoDT::treeFileName(static_cast<unsigned char>(letter)), file)) {
      error = std::string("cannot write the tree of ") + letter;
      return false;
    }
  }
  std::vector<uint8_t> dict;
  if (!dictionaryBytes(dict, error)) return false;
  if (!saveBytes(folder + "/Dict/dict.bin", dict)) {
    error = "cannot write dict.bin";
    return false;
  }
  return true;
}
