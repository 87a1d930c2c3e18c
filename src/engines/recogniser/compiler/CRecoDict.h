#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engines/recogniser/compiler/RecoDT.h"

// A pronunciation: phone indexes into "phone.lis" (255 = a name the list does not hold).
using Pronunciation = std::vector<uint8_t>;

// The pronunciation dictionary of one language: letter-to-sound prediction, then the entries of
// "Dict/dict.bin", each stored as an edit string of the prediction.
//
// "dict.bin": int32 length L, then L bytes: 0xFF, then entries separated by 0xFF, sorted by word.
// Entry: word bytes (1..127), or a byte 256-k (k = 2..128: the word starts with k bytes of the
// previous word) followed by the rest; then a header 0x80|n; when n > 0 either n edit bytes
// (the first >= 0x40) or a byte s < 0x40 (the edits start with s bytes of the previous entry's
// edits) and n - 1 further edit bytes. Edit code c: position c & 0x3F; 01 substitute + phone,
// 10 insert + phone, 00/11 delete.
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
  // One decoded entry while walking the dictionary: where it starts and ends in `bytes_`, and its
  // expanded word and edits (each entry extends those of the entry before it).
  struct Cursor {
    size_t at = 0;
    size_t next = 0;  // start of the following entry, or the end of the bytes
    std::string word;
    std::string edits;
    bool standsAlone = false;  // spelt-out word, edits that need no earlier entry
  };
  int readLetterCodes(const std::string& languageFolder);
  int readPhones(const std::string& path);
  int readEntries(const std::string& path);
  // Decodes the entry at `at` over the previous entry held in `cursor`; false when it is damaged.
  bool decodeEntry(size_t at, Cursor& cursor) const;
  bool codedWord(const std::string& word, std::string& coded) const;
  int predict(const std::string& upper, Pronunciation& pron) const;
  int phoneIndex(const std::string& name) const;
  std::string_view anchorWord(size_t anchor) const;
  // The first entry of `coded`, or nothing.
  std::optional<Cursor> firstEntry(const std::string& coded) const;
  // The entry after `cursor` when it has the same word, or nothing.
  std::optional<Cursor> nextOfSameWord(const Cursor& cursor) const;

  bool stopMapping_ = false;
  bool treesOn_ = true;
  RecoDT trees_;
  std::vector<std::string> phones_;
  std::array<uint8_t, 256> letterCode_{};
  bool highLetters_ = false;
  std::vector<uint8_t> bytes_;   // the entries of "dict.bin", searched in place
  std::vector<size_t> anchors_;  // entries decodable on their own: spelt-out word and edits
  std::string currentWord_;      // coded, empty when none
  std::optional<Cursor> current_;  // the remembered entry, none before the first
  Pronunciation prediction_;
};
