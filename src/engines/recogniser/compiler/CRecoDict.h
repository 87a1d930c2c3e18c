#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engines/recogniser/compiler/DictionaryEntries.h"
#include "engines/recogniser/compiler/RecoDT.h"

// A pronunciation: phone indexes into "phone.lis" (255 = a name the list does not hold).
using Pronunciation = std::vector<uint8_t>;

// The pronunciation dictionary of one language: letter-to-sound prediction, then the entries of
// "Dict/dict.bin", each stored as an edit string of the prediction.
class CRecoDict {
 public:
  static constexpr int kMaxPhones = 100;

  // Flags: bit 0 stop mapping of predictions, bit 1 trees off. Returns 0 or 1.
  int LoadDictionary(const std::string& dataFolder, const std::string& language,
                     const std::string& dictFolder, int flags);
  int GetPhoneCount() const { return static_cast<int>(phones_.size()); }
  bool treesOn() const { return treesOn_; }
  // Returns 0; 1 when the prediction fails; 4 when entry `number` (> 0) does not exist.
  int GetPronEntry(const std::string& word, int number, Pronunciation& pron, std::string* text);
  // Returns 0; 1 when no word is remembered; 4 when the word has no further entry.
  int GetNextEntry(Pronunciation& pron, std::string* text);
  // Returns 0, or 1 when a character of the word has no letter code.
  int GetNumberEntries(const std::string& word, int& count) const;
  std::string PronToString(const Pronunciation& pron) const;

  // Applies an edit string to a prediction.
  static Pronunciation applyEdits(const Pronunciation& prediction, const std::string& edits);

 private:
  int readLetterCodes(const std::string& languageFolder);
  int readPhones(const std::string& path);
  bool codedWord(const std::string& word, std::string& coded) const;
  int predict(const std::string& upper, Pronunciation& pron) const;
  int phoneIndex(const std::string& name) const;
  std::optional<DictionaryEntries::Cursor> firstEntry(const std::string& coded) const;

  bool stopMapping_ = false;
  bool treesOn_ = true;
  std::shared_ptr<const RecoDT> trees_;  // shared by the copies, null until loaded
  std::vector<std::string> phones_;
  std::array<uint8_t, 256> letterCode_{};
  bool highLetters_ = false;
  std::shared_ptr<const DictionaryEntries> entries_;  // null until loaded
  std::string currentWord_;      // coded, empty when none
  std::optional<DictionaryEntries::Cursor> current_;  // the remembered entry, none before the first
  Pronunciation prediction_;
};
