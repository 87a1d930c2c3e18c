#include "engines/recogniser/compiler/DictionaryEntries.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <mutex>

#include "engines/recogniser/compiler/ByteReader.h"

namespace {
// Entries are short: plain loops beat calls into the library here.
bool notBelow(const uint8_t* a, size_t aLength, const uint8_t* b, size_t bLength) {
  const size_t common = std::min(aLength, bLength);
  size_t i = 0;
  while (i < common && a[i] == b[i]) ++i;
  return i < common ? a[i] > b[i] : aLength >= bLength;
}

void copyBytes(const uint8_t* from, size_t count, uint8_t* to) {
  for (size_t i = 0; i < count; ++i) to[i] = from[i];
}

// True when the file at `path` holds `bytes` after its length, read in chunks and compared.
bool fileHolds(const std::string& path, const std::vector<uint8_t>& bytes) {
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
    std::shared_ptr<DictionaryEntries> entries(new DictionaryEntries(in.view(in.count32(1))));
    if (!entries->check()) return nullptr;
    last = entries;
    return entries;
  } catch (const LanguageDataError&) {
    return nullptr;
  }
}

bool DictionaryEntries::check() {
  if (bytes_.empty() || bytes_[0] != 0xFF) return false;
  // The current word and edits in plain buffers: the edits are below 64 shared plus 127 bytes.
  std::vector<uint8_t> word;
  size_t wordLength = 0;
  std::array<uint8_t, 256> edits{};
  size_t editsLength = 0;
  Layout entry;
  for (size_t p = 1, count = 0; p < bytes_.size(); p = entry.next, ++count) {
    if (!layoutAt(p, wordLength, editsLength, entry)) return false;
    const uint8_t* rest = bytes_.data() + entry.spelt;
    const size_t restLength = entry.wordEnd - entry.spelt;
    if (!notBelow(rest, restLength, word.data() + entry.kept, wordLength - entry.kept)) {
      return false;  // not sorted
    }
    wordLength = entry.kept + restLength;
    if (word.size() < wordLength) word.resize(wordLength);
    copyBytes(rest, restLength, word.data() + entry.kept);
    copyBytes(bytes_.data() + entry.edits, entry.editsEnd - entry.edits, edits.data() + entry.shared);
    editsLength = entry.shared + entry.editsEnd - entry.edits;
    if (count % kCheckpointSpacing == 0) {
      checkpoints_.push_back(Cursor{p, entry.next, std::string(word.begin(), word.begin() + wordLength),
                                    std::string(edits.begin(), edits.begin() + editsLength)});
    }
  }
  return true;
}

bool DictionaryEntries::layoutAt(size_t at, size_t wordLength, size_t editsLength,
                                 Layout& out) const {
  const std::vector<uint8_t>& d = bytes_;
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
