/*
 * Finds a word's pronunciations by predicting phones from its spelling and then applying the edit
 * string of each dictionary entry to that prediction. LoadDictionary has to succeed before
 * lookups. GetPronEntry remembers the coded word, its prediction and the entry reached, and
 * GetNextEntry continues from there, so looking up another word ends the earlier walk.
 * GetNumberEntries counts without disturbing it.
 */
#include "engines/recogniser/compiler/CRecoDict.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>


namespace {
constexpr size_t kPredictionCapacity = 1000;
constexpr size_t kMaxPhoneName = 10;

std::string upper(const std::string& word) {
  std::string out = word;
  // The cast matters because toupper is undefined for negative char values, which letters above
  // 127 can be.
  for (auto& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return out;
}

// Puts a closure phone before each stop or affricate and keeps other names: "b iy t" becomes "bcl
// b iy tcl t".
std::string stopMapped(const std::string& names) {
  static const std::map<std::string, std::string> pairs{
      {"b", "bcl b"}, {"d", "dcl d"}, {"g", "gcl g"}, {"jh", "dcl jh"},
      {"p", "pcl p"}, {"t", "tcl t"}, {"k", "kcl k"}, {"ch", "tcl ch"}};
  std::istringstream in(names);
  std::string name, out;
  while (in >> name) {
    auto it = pairs.find(name);
    if (!out.empty()) out += ' ';
    out += it == pairs.end() ? name : it->second;
  }
  return out;
}
}  // namespace

int CRecoDict::LoadDictionary(const std::string& dataFolder, const std::string& language,
                              const std::string& dictFolder, int flags) {
  stopMapping_ = flags & 1;
  treesOn_ = !(flags & 2);
  const std::string languageFolder = dataFolder + "/" + language;
  if (treesOn_) {
    auto trees = std::make_shared<RecoDT>();
    if (trees->create(languageFolder, true) != 0) return 1;
    // The trees are stored only once they have loaded completely.
    trees_ = std::move(trees);
  }
  const std::string dict = languageFolder + "/" + dictFolder;
  if (readLetterCodes(languageFolder) || readPhones(dict + "/phone.lis")) return 1;
  entries_ = DictionaryEntries::load(dict + "/dict.bin");
  if (!entries_) return 1;
  // A remembered cursor came from the previous entries, so it must not outlive them.
  currentWord_.clear();
  current_.reset();
  return 0;
}

int CRecoDict::readLetterCodes(const std::string& languageFolder) {
  std::ifstream in(languageFolder + "/cAttValue.txt");
  if (!in) return 1;
  // Codes number the one-byte tokens from 1 in file order, leaving 0 for "not a letter of this
  // language". Longer tokens use up no code: "A B xx C" gives C the code 3.
  letterCode_.fill(0);
  highLetters_ = false;
  int code = 0;
  std::string token;
  while (in >> token) {
    if (token.size() != 1) continue;
    if (++code > 127) return 1;
    auto b = static_cast<uint8_t>(token[0]);
    letterCode_[b] = static_cast<uint8_t>(code);
    highLetters_ = highLetters_ || b > 127;
  }
  return code == 0 ? 1 : 0;
}

int CRecoDict::readPhones(const std::string& path) {
  std::ifstream in(path);
  if (!in) return 1;
  phones_.clear();
  std::string name;
  while (in >> name) {
    // At most 254 names keep 255 free for an unknown phone, and leave the index just after the
    // last name for "sp".
    if (name.size() > kMaxPhoneName || phones_.size() >= 254) return 1;
    phones_.push_back(name);
  }
  return phones_.empty() ? 1 : 0;
}

// Gives the form under which entries are looked up: the upper-case word, or its letter codes if
// the language has letters above 127. With A = 1 and B = 2, "ab" becomes "AB" in the first case
// and the bytes 1 and 2 in the second. One character without a code rejects the word.
bool CRecoDict::codedWord(const std::string& word, std::string& coded) const {
  coded = upper(word);
  for (auto& ch : coded) {
    uint8_t code = letterCode_[static_cast<uint8_t>(ch)];
    if (code == 0) return false;
    if (highLetters_) ch = static_cast<char>(code);
  }
  return true;
}

int CRecoDict::phoneIndex(const std::string& name) const {
  auto it = std::find(phones_.begin(), phones_.end(), name);
  return it == phones_.end() ? 255 : static_cast<int>(it - phones_.begin());
}

int CRecoDict::predict(const std::string& word, Pronunciation& pron) const {
  pron.clear();
  std::string names;
  // With the trees off the names stay empty and so does the prediction, so an entry's edit string
  // has to supply every phone.
  if (treesOn_ && (!trees_ || trees_->pron(upper(word), names, kPredictionCapacity) != 0)) return 1;
  if (stopMapping_) names = stopMapped(names);
  std::istringstream in(names);
  std::string name;
  while (in >> name && pron.size() < kMaxPhones) pron.push_back(static_cast<uint8_t>(phoneIndex(name)));
  return 0;
}

std::optional<DictionaryEntries::Cursor> CRecoDict::firstEntry(const std::string& coded) const {
  if (!entries_) return std::nullopt;
  return entries_->first(coded);
}

int CRecoDict::GetPronEntry(const std::string& word, int number, Pronunciation& pron,
                            std::string* text) {
  std::string coded;
  // Forgotten first, so that after a failure GetNextEntry returns 1 instead of continuing an older
  // word.
  currentWord_.clear();
  current_.reset();
  if (!codedWord(word, coded) || predict(word, prediction_) != 0) return 1;
  // Number 0 asks for the bare prediction. It is also what the caller gets with status 4, when the
  // numbered entry does not exist.
  pron = prediction_;
  currentWord_ = coded;
  int result = 0;
  if (number > 0) {
    std::optional<DictionaryEntries::Cursor> entry = firstEntry(coded);
    // The first entry is number 1, so number 3 steps forward twice.
    for (int k = 1; entry && k < number; ++k) entry = entries_->nextOfSameWord(*entry);
    if (!entry) {
      result = 4;
    } else {
      current_ = std::move(entry);
      pron = applyEdits(prediction_, current_->edits);
    }
  }
  if (text) *text = PronToString(pron);
  return result;
}

int CRecoDict::GetNextEntry(Pronunciation& pron, std::string* text) {
  if (currentWord_.empty()) return 1;
  // After a bare prediction no entry is remembered and the walk begins at the first one. At the
  // end the remembered entry stays, so further calls return 4 again.
  std::optional<DictionaryEntries::Cursor> entry =
      current_ ? entries_->nextOfSameWord(*current_) : firstEntry(currentWord_);
  if (!entry) {
    pron.clear();
    if (text) text->clear();
    return 4;
  }
  current_ = std::move(entry);
  pron = applyEdits(prediction_, current_->edits);
  if (text) *text = PronToString(pron);
  return 0;
}

int CRecoDict::GetNumberEntries(const std::string& word, int& count) const {
  count = 0;
  std::string coded;
  // A word that cannot be coded has no entries. It counts as an error only if the language has
  // letters above 127.
  if (!codedWord(word, coded)) return highLetters_ ? 1 : 0;
  for (auto entry = firstEntry(coded); entry; entry = entries_->nextOfSameWord(*entry)) ++count;
  return 0;
}

std::string CRecoDict::PronToString(const Pronunciation& pron) const {
  std::string out;
  for (uint8_t p : pron) {
    if (!out.empty()) out += ' ';
    // With 40 phones, index 40 prints as "sp" and 255 as "?".
    out += p < phones_.size() ? phones_[p] : (p == phones_.size() ? "sp" : "?");
  }
  return out;
}

// Each edit byte holds a kind in its top two bits and a position in the low six. Kind 1 replaces a
// phone and kind 2 inserts one, both taking the new phone from the next byte; kinds 0 and 3
// delete. For the prediction 10 20 30, the bytes 0x41 25 give 10 25 30, 0x81 25 give 10 25 20 30,
// and 0x01 gives 10 30.
Pronunciation CRecoDict::applyEdits(const Pronunciation& prediction, const std::string& edits) {
  Pronunciation out;
  size_t q = 0, d = 0;
  auto copyOne = [&] {
    if (q < prediction.size()) out.push_back(prediction[q]);
    ++q;
  };
  for (size_t i = 0; i < edits.size(); ++i) {
    auto code = static_cast<uint8_t>(edits[i]);
    size_t position = code & 0x3F;
    while (out.size() + d < position && q < prediction.size()) copyOne();
    int kind = code >> 6;
    // A replacement or insertion whose phone byte is missing at the end of the string is ignored.
    if ((kind == 1 || kind == 2) && i + 1 < edits.size()) {
      out.push_back(static_cast<uint8_t>(edits[++i]));
      if (kind == 1) ++q;
    } else if (kind == 0 || kind == 3) {
      ++q;
      // Deleted phones still count towards later positions: on 10 20 30 the bytes 0x01 0x02 delete
      // both 20 and 30.
      ++d;
    }
  }
  while (q < prediction.size()) copyOne();
  return out;
}
