#include "engines/recogniser/compiler/DictionaryEntries.h"

#include <algorithm>
#include <mutex>

#include "engines/recogniser/compiler/ByteReader.h"

std::shared_ptr<const DictionaryEntries> DictionaryEntries::load(const std::string& path) {
  static std::mutex mutex;
  static std::shared_ptr<const DictionaryEntries> last;
  try {
    ByteReader in = ByteReader::open(path);
    const std::span<const uint8_t> bytes = in.view(in.count32(1));
    std::lock_guard lock(mutex);
    if (last && std::ranges::equal(last->bytes_, bytes)) return last;
    std::shared_ptr<DictionaryEntries> entries(new DictionaryEntries(bytes));
    if (!entries->check()) return nullptr;
    last = entries;
    return entries;
  } catch (const LanguageDataError&) {
    return nullptr;
  }
}

bool DictionaryEntries::check() {
  if (bytes_.empty() || bytes_[0] != 0xFF) return false;
  std::string word;
  size_t editsLength = 0;
  Layout entry;
  for (size_t p = 1; p < bytes_.size(); p = entry.next) {
    if (!layoutAt(p, word.size(), editsLength, entry)) return false;
    const std::string_view rest = text(entry.spelt, entry.wordEnd);
    if (rest < std::string_view(word).substr(entry.kept)) return false;  // not sorted
    word.resize(entry.kept);
    word.append(rest);
    editsLength = entry.shared + entry.editsEnd - entry.edits;
    if (entry.kept == 0 && entry.shared == 0) anchors_.push_back(p);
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
  cursor.word.resize(entry.kept);
  cursor.word.append(text(entry.spelt, entry.wordEnd));
  cursor.edits.resize(entry.shared);
  cursor.edits.append(text(entry.edits, entry.editsEnd));
  cursor.at = at;
  cursor.next = entry.next;
  return true;
}

std::string_view DictionaryEntries::text(size_t from, size_t to) const {
  return {reinterpret_cast<const char*>(bytes_.data()) + from, to - from};
}

std::optional<DictionaryEntries::Cursor> DictionaryEntries::first(const std::string& coded) const {
  if (anchors_.empty()) return std::nullopt;
  auto spelt = [&](size_t anchor) {
    size_t end = anchor;
    while (bytes_[end] < 0x80) ++end;  // the header ends every checked word
    return text(anchor, end);
  };
  auto after = std::partition_point(anchors_.begin(), anchors_.end(),
                                    [&](size_t a) { return spelt(a) < coded; });
  Cursor cursor;
  for (size_t p = after == anchors_.begin() ? anchors_.front() : *(after - 1);
       p < bytes_.size() && decode(p, cursor) && cursor.word < coded;) {
    p = cursor.next;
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
