#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engines/recogniser/compiler/UninitialisedVector.h"

// The entries of a "dict.bin", checked once and then searched in place.
//
// "dict.bin": int32 length L, then L bytes: 0xFF, then entries separated by 0xFF, sorted by word.
// Entry: word bytes (1..127), or a byte 256-k (k = 2..128: the word starts with k bytes of the
// previous word) followed by the rest; then a header 0x80|n; when n > 0 either n edit bytes
// (the first >= 0x40) or a byte s < 0x40 (the edits start with s bytes of the previous entry's
// edits) and n - 1 further edit bytes.
//
// Every 128th entry is kept decoded as a checkpoint: a search finds the last checkpoint before the
// word and decodes forward from there.
class DictionaryEntries {
 public:
  // One decoded entry: where it starts and ends, and its expanded word and edits.
  struct Cursor {
    size_t at = 0;
    size_t next = 0;  // start of the following entry, or the end of the bytes
    std::string word;
    std::string edits;
  };

  // The checked entries of the file at `path`, or null when it is missing or damaged. Entries
  // whose bytes equal those checked last are shared, not checked again.
  static std::shared_ptr<const DictionaryEntries> load(const std::string& path);

  // The first entry of `coded`, or nothing.
  std::optional<Cursor> first(const std::string& coded) const;
  // The entry after `cursor` when it has the same word, or nothing.
  std::optional<Cursor> nextOfSameWord(const Cursor& cursor) const;

 private:
  // Where the parts of one entry lie in `bytes_`.
  struct Layout {
    size_t kept = 0;  // bytes of the previous word the word starts with
    size_t spelt = 0, wordEnd = 0;
    size_t shared = 0;  // bytes of the previous edits the edits start with
    size_t edits = 0, editsEnd = 0;
    size_t next = 0;
  };

  static constexpr size_t kCheckpointSpacing = 128;

  explicit DictionaryEntries(KeptVector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  // Checks every entry in one pass over the bytes and keeps the checkpoints.
  bool check();
  // The layout of the entry at `at`, given the lengths of the previous word and edits; false when
  // the entry is damaged.
  bool layoutAt(size_t at, size_t wordLength, size_t editsLength, Layout& out) const;
  // Decodes the entry at `at` over the previous entry held in `cursor`.
  bool decode(size_t at, Cursor& cursor) const;
  void apply(size_t at, const Layout& entry, Cursor& cursor) const;
  std::string_view text(size_t from, size_t to) const;

  KeptVector<uint8_t> bytes_;
  std::vector<Cursor> checkpoints_;  // entries 0, 32, 64, ... decoded
};
