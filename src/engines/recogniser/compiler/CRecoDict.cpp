#include "engines/recogniser/compiler/CRecoDict.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "engines/recogniser/compiler/ByteReader.h"

namespace {
constexpr size_t kPredictionCapacity = 1000;
constexpr size_t kMaxPhoneName = 10;

std::string upper(const std::string& word) {
  std::string out = word;
  for (auto& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return out;
}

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
  if (treesOn_ && trees_.create(languageFolder, true) != 0) return 1;
  const std::string dict = languageFolder + "/" + dictFolder;
  if (readLetterCodes(languageFolder) || readPhones(dict + "/phone.lis") ||
      readEntries(dict + "/dict.bin")) {
    return 1;
  }
  currentWord_.clear();
  return 0;
}

int CRecoDict::readLetterCodes(const std::string& languageFolder) {
  std::ifstream in(languageFolder + "/cAttValue.txt");
  if (!in) return 1;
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
    if (name.size() > kMaxPhoneName || phones_.size() >= 254) return 1;
    phones_.push_back(name);
  }
  return phones_.empty() ? 1 : 0;
}

int CRecoDict::readEntries(const std::string& path) {
  entries_.clear();
  try {
    ByteReader in = ByteReader::open(path);
    std::vector<uint8_t> data = in.bytes(in.count32(1));
    if (data.empty() || data[0] != 0xFF) return 1;
    const Entry empty;
    size_t p = 1;
    while (p < data.size()) {
      const Entry& prev = entries_.empty() ? empty : entries_.back();
      Entry e;
      if (data[p] >= 0x80) {
        size_t k = 256 - data[p++];
        if (k < 2 || k > prev.word.size()) return 1;
        e.word = prev.word.substr(0, k);
      }
      while (p < data.size() && data[p] > 0 && data[p] < 0x80) e.word += static_cast<char>(data[p++]);
      if (p >= data.size() || data[p] == 0 || e.word.empty()) return 1;
      size_t n = data[p++] & 0x7F;
      if (n > 0) {
        if (p >= data.size()) return 1;
        if (data[p] < 0x40) {
          size_t s = data[p++];
          if (s > prev.edits.size()) return 1;
          e.edits = prev.edits.substr(0, s);
          --n;
        }
        if (p + n > data.size()) return 1;
        e.edits.append(reinterpret_cast<const char*>(&data[p]), n);
        p += n;
      }
      if (!entries_.empty() && e.word < prev.word) return 1;
      entries_.push_back(std::move(e));
      if (p < data.size() && data[p++] != 0xFF) return 1;
    }
  } catch (const LanguageDataError&) {
    return 1;
  }
  return 0;
}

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
  if (treesOn_ && trees_.pron(upper(word), names, kPredictionCapacity) != 0) return 1;
  if (stopMapping_) names = stopMapped(names);
  std::istringstream in(names);
  std::string name;
  while (in >> name && pron.size() < kMaxPhones) pron.push_back(static_cast<uint8_t>(phoneIndex(name)));
  return 0;
}

int CRecoDict::firstEntry(const std::string& coded) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), coded,
                             [](const Entry& e, const std::string& w) { return e.word < w; });
  if (it == entries_.end() || it->word != coded) return -1;
  return static_cast<int>(it - entries_.begin());
}

int CRecoDict::GetPronEntry(const std::string& word, int number, Pronunciation& pron,
                            std::string* text) {
  std::string coded;
  currentWord_.clear();
  if (!codedWord(word, coded) || predict(word, prediction_) != 0) return 1;
  pron = prediction_;
  currentWord_ = coded;
  currentEntry_ = -1;
  int result = 0;
  if (number > 0) {
    int first = firstEntry(coded);
    int index = first + number - 1;
    if (first < 0 || index >= static_cast<int>(entries_.size()) || entries_[index].word != coded) {
      result = 4;
    } else {
      currentEntry_ = index;
      pron = applyEdits(prediction_, entries_[index].edits);
    }
  }
  if (text) *text = PronToString(pron);
  return result;
}

int CRecoDict::GetNextEntry(Pronunciation& pron, std::string* text) {
  if (currentWord_.empty()) return 1;
  int index = currentEntry_ < 0 ? firstEntry(currentWord_) : currentEntry_ + 1;
  if (index < 0 || index >= static_cast<int>(entries_.size()) ||
      entries_[index].word != currentWord_) {
    pron.clear();
    if (text) text->clear();
    return 4;
  }
  currentEntry_ = index;
  pron = applyEdits(prediction_, entries_[index].edits);
  if (text) *text = PronToString(pron);
  return 0;
}

int CRecoDict::GetNumberEntries(const std::string& word, int& count) const {
  count = 0;
  std::string coded;
  if (!codedWord(word, coded)) return highLetters_ ? 1 : 0;
  for (int i = firstEntry(coded); i >= 0 && i < static_cast<int>(entries_.size()) &&
                                  entries_[i].word == coded;
       ++i) {
    ++count;
  }
  return 0;
}

std::string CRecoDict::PronToString(const Pronunciation& pron) const {
  std::string out;
  for (uint8_t p : pron) {
    if (!out.empty()) out += ' ';
    out += p < phones_.size() ? phones_[p] : (p == phones_.size() ? "sp" : "?");
  }
  return out;
}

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
    if ((kind == 1 || kind == 2) && i + 1 < edits.size()) {
      out.push_back(static_cast<uint8_t>(edits[++i]));
      if (kind == 1) ++q;
    } else if (kind == 0 || kind == 3) {
      ++q;
      ++d;
    }
  }
  while (q < prediction.size()) copyOne();
  return out;
}
