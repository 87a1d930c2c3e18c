#include "engines/recogniser/compiler/DictionaryEntries.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <mutex>

#include "engines/recogniser/compiler/ByteReader.h"

namespace {
// A byte of a word's spelling (the letters are coded 1..127).
bool isSpelt(uint8_t b) { return static_cast<uint8_t>(b - 1) < 0x7F; }

// True when the file at `path` holds `bytes` after its length, read in chunks and compared.
bool fileHolds(const std::string& path, const KeptVector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  std::array<char, 1 << 16> chunk;
  if (!in.read(chunk.data(), 4)) return false;
  uint32_t length = 0;
  for (int i = 0; i < 4; ++i) {
    length |= static_cast<uint32_t>(static_cast<uint8_t>(chunk[i])) << (8 * i);
  }
  if (length != bytes.size()) return false;
  for (size_t done = 0; done < bytes.size();) {
    const size_t n = std::min(chunk.size(), bytes.size() - done);
    if (!in.read(chunk.data(), static_cast<std::streamsize>(n)) ||
        std::memcmp(chunk.data(), bytes.data() + done, n) != 0) {
      return false;
    }
    done += n;
  }
  return true;
}
}  // namespace

std::shared_ptr<const DictionaryEntries> DictionaryEntries::load(const std::string& path) {
  static std::mutex mutex;
  static std::shared_ptr<const DictionaryEntries> last;
  std::lock_guard lock(mutex);
  if (last && fileHolds(path, last->bytes_)) return last;
  try {
    ByteReader in = ByteReader::open(path);
    std::shared_ptr<DictionaryEntries> entries(new DictionaryEntries(in.bytes(in.count32(1))));
    if (!entries->check()) return nullptr;
    last = entries;
    return entries;
  } catch (const LanguageDataError&) {
    return nullptr;
  }
}

// The same rules as layoutAt and the sort order of the words, on the bytes in place: the check
// reads every entry of the file once per process, the searches only a few. Its loop keeps its state
// in locals, the current word in a buffer as long as the file (no word is longer), never resized.
bool DictionaryEntries::check() {
  const uint8_t* const d = bytes_.data();
  const size_t size = bytes_.size();
  if (size == 0 || d[0] != 0xFF) return false;
  // Only the pages the longest word reaches are touched. Made and dropped through the heap, a block
  // this large also lets the heap keep the blocks every later compile makes and drops instead of
  // handing their pages back and faulting them in again: a small buffer here made each compile of
  // a new sentence several times slower.
  UninitialisedVector<uint8_t> wordBuffer(size);
  uint8_t* const word = wordBuffer.data();
  size_t wordLength = 0;
  // Entries are 6 bytes on average in the shipped dictionary; a file of shorter ones grows the list.
  checkpoints_.reserve(size / (4 * kCheckpointSpacing) + 1);
  std::array<uint8_t, 256> edits;  // the current edits: below 64 shared plus 127 bytes
  size_t editsLength = 0;
  for (size_t p = 1, count = 0; p < size; ++count) {
    const size_t at = p;
    size_t w = 0;  // where the spelt rest goes in the word
    if (d[p] >= 0x80) {
      w = 256 - d[p++];
      if (w < 2 || w > wordLength) return false;
    }
    // The bytes equal to the previous word's are in place already; the rest must sort after them.
    while (p < size && isSpelt(d[p]) && w < wordLength && d[p] == word[w]) {
      ++p;
      ++w;
    }
    if (w < wordLength && !(p < size && isSpelt(d[p]) && d[p] > word[w])) return false;
    for (; p < size && isSpelt(d[p]); ++p, ++w) word[w] = d[p];
    wordLength = w;
    if (p >= size || d[p] == 0 || wordLength == 0) return false;
    size_t n = d[p++] & 0x7F;
    size_t shared = 0;
    if (n > 0) {
      if (p >= size) return false;
      if (d[p] < 0x40) {
        shared = d[p++];
        if (shared > editsLength) return false;
        --n;
      }
      if (p + n > size) return false;
    }
    for (size_t i = 0; i < n; ++i) edits[shared + i] = d[p + i];
    editsLength = shared + n;
    p += n;
    if (p < size && d[p++] != 0xFF) return false;
    if (count % kCheckpointSpacing == 0) {
      checkpoints_.push_back(Cursor{at, p, std::string(word, word + wordLength),
                                    std::string(edits.begin(), edits.begin() + static_cast<ptrdiff_t>(editsLength))});
    }
  }
  return true;
}

bool DictionaryEntries::layoutAt(size_t at, size_t wordLength, size_t editsLength,
                                 Layout& out) const {
  const auto& d = bytes_;
  size_t p = at;
  out.kept = 0;
  if (p < d.size() && d[p] >= 0x80) {
    out.kept = 256 - d[p++];
    if (out.kept < 2 || out.kept > wordLength) return false;
  }
  out.spelt = p;
  while (p < d.size() && d[p] > 0 && d[p] < 0x80) ++p;
  out.wordEnd = p;
  if (p >= d.size() || d[p] == 0 || out.kept + (p - out.spelt) == 0) return false;
  size_t n = d[p++] & 0x7F;
  out.shared = 0;
  if (n > 0) {
    if (p >= d.size()) return false;
    if (d[p] < 0x40) {
      out.shared = d[p++];
      if (out.shared > editsLength) return false;
      --n;
    }
    if (p + n > d.size()) return false;
  }
  out.edits = p;
  out.editsEnd = p += n;
  if (p < d.size() && d[p++] != 0xFF) return false;
  out.next = p;
  return true;
}

bool DictionaryEntries::decode(size_t at, Cursor& cursor) const {
  Layout entry;
  if (!layoutAt(at, cursor.word.size(), cursor.edits.size(), entry)) return false;
  apply(at, entry, cursor);
  return true;
}

void DictionaryEntries::apply(size_t at, const Layout& entry, Cursor& cursor) const {
  cursor.word.replace(entry.kept, std::string::npos, text(entry.spelt, entry.wordEnd));
  cursor.edits.replace(entry.shared, std::string::npos, text(entry.edits, entry.editsEnd));
  cursor.at = at;
  cursor.next = entry.next;
}

std::string_view DictionaryEntries::text(size_t from, size_t to) const {
  return {reinterpret_cast<const char*>(bytes_.data()) + from, to - from};
}

std::optional<DictionaryEntries::Cursor> DictionaryEntries::first(const std::string& coded) const {
  if (checkpoints_.empty()) return std::nullopt;
  // Entries are sorted: decode on from the last checkpoint before the word.
  auto after = std::partition_point(checkpoints_.begin(), checkpoints_.end(),
                                    [&](const Cursor& c) { return c.word < coded; });
  Cursor cursor = after == checkpoints_.begin() ? checkpoints_.front() : *(after - 1);
  while (cursor.word < coded && cursor.next < bytes_.size() && decode(cursor.next, cursor)) {
  }
  if (cursor.word != coded) return std::nullopt;
  return cursor;
}

std::optional<DictionaryEntries::Cursor> DictionaryEntries::nextOfSameWord(
    const Cursor& cursor) const {
  if (cursor.next >= bytes_.size()) return std::nullopt;
  Cursor next = cursor;
  if (!decode(cursor.next, next) || next.word != cursor.word) return std::nullopt;
  return next;
}
