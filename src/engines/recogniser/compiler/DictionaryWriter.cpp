/*
 * Builds the compact dictionary in two independent steps. editString finds the cheapest way to
 * turn a predicted pronunciation into the wanted one and codes it as operation bytes; encode then
 * packs sorted words and their edit strings, leaving out what each entry shares with the one
 * before. The limits below keep lengths, prefixes and positions apart from each other and from the
 * separator 0xFF, so changing one changes the file format.
 */
#include "engines/recogniser/compiler/DictionaryWriter.h"

#include <algorithm>

namespace {
constexpr size_t kMaxPosition = 62;  // 63 with a delete would be 0xFF, the entry separator
// The header is 0x80 plus this length, so 127 would produce 0xFF.
constexpr size_t kMaxEditBytes = 126;
// The prefix byte is 256 minus the length; 128 gives 0x80, the lowest value that cannot be a word
// byte.
constexpr size_t kMaxPrefix = 128;
// Operation bytes start at 0x40, so a smaller byte after the header can only be a shared length.
constexpr size_t kMaxEditPrefix = 0x3F;

size_t commonPrefix(const std::string& a, const std::string& b, size_t limit) {
  size_t n = 0;
  while (n < a.size() && n < b.size() && n < limit && a[n] == b[n]) ++n;
  return n;
}
}  // namespace

bool DictionaryWriter::editString(const Pronunciation& p, const Pronunciation& t,
                                  std::string& edits) {
  const size_t m = p.size(), n = t.size();
  if (std::find(t.begin(), t.end(), 0xFF) != t.end()) return false;
  // cost[i][j] is the fewest edits turning the first i phones of p into the first j of t.
  std::vector<std::vector<size_t>> cost(m + 1, std::vector<size_t>(n + 1, 0));
  for (size_t i = 0; i <= m; ++i) cost[i][0] = i;
  for (size_t j = 0; j <= n; ++j) cost[0][j] = j;
  for (size_t i = 1; i <= m; ++i) {
    for (size_t j = 1; j <= n; ++j) {
      cost[i][j] = std::min({cost[i - 1][j - 1] + (p[i - 1] == t[j - 1] ? 0 : 1), cost[i - 1][j] + 1,
                             cost[i][j - 1] + 1});
    }
  }
  // Walk back to collect the operations, then emit them in order.
  enum Op { Keep, Sub, Ins, Del };
  std::vector<std::pair<Op, uint8_t>> ops;
  for (size_t i = m, j = n; i > 0 || j > 0;) {
    // Ties go to keep or substitute, then delete, then insert, which fixes the string chosen among
    // equally short ones.
    if (i > 0 && j > 0 && cost[i][j] == cost[i - 1][j - 1] + (p[i - 1] == t[j - 1] ? 0 : 1)) {
      ops.emplace_back(p[i - 1] == t[j - 1] ? Keep : Sub, t[j - 1]);
      --i, --j;
    } else if (i > 0 && cost[i][j] == cost[i - 1][j] + 1) {
      ops.emplace_back(Del, 0);
      --i;
    } else {
      ops.emplace_back(Ins, t[j - 1]);
      --j;
    }
  }
  std::reverse(ops.begin(), ops.end());
  edits.clear();
  size_t out = 0, deleted = 0;
  for (auto [op, phone] : ops) {
    // Deleted phones still hold their place in the count. From {1, 2, 3} to {1, 3} the delete is
    // at position 1, coded as the single byte 0xC1.
    const size_t position = out + deleted;
    if (op != Keep && position > kMaxPosition) return false;
    const auto pos = static_cast<char>(position);
    switch (op) {
      case Keep: ++out; break;
      case Sub: edits += static_cast<char>(0x40 | pos); edits += static_cast<char>(phone); ++out; break;
      case Ins: edits += static_cast<char>(0x80 | pos); edits += static_cast<char>(phone); ++out; break;
      case Del: edits += static_cast<char>(0xC0 | pos); ++deleted; break;
    }
  }
  return true;
}

bool DictionaryWriter::encode(const std::vector<Entry>& entries, std::vector<uint8_t>& file) {
  std::vector<uint8_t> body{0xFF};
  const Entry* previous = nullptr;
  for (const auto& e : entries) {
    if (e.word.empty() || e.edits.size() > kMaxEditBytes) return false;
    if (previous && e.word < previous->word) return false;
    if (std::any_of(e.word.begin(), e.word.end(), [](char c) { return c <= 0; })) return false;
    if (previous) body.push_back(0xFF);
    size_t shared = previous ? commonPrefix(previous->word, e.word, kMaxPrefix) : 0;
    size_t from = 0;
    // A shared length of 1 would be coded as 0xFF, the separator. "CALLS" after "CALL" is written
    // as 0xFC and "S".
    if (shared >= 2) {
      body.push_back(static_cast<uint8_t>(256 - shared));
      from = shared;
    }
    body.insert(body.end(), e.word.begin() + static_cast<std::ptrdiff_t>(from), e.word.end());
    size_t editShared = previous ? commonPrefix(previous->edits, e.edits, kMaxEditPrefix) : 0;
    if (editShared >= 2) {
      // The count includes the shared-length byte: edits 41 05 C3 after 41 05 C2 become 82 02 C3.
      body.push_back(static_cast<uint8_t>(0x80 | (e.edits.size() - editShared + 1)));
      body.push_back(static_cast<uint8_t>(editShared));
      body.insert(body.end(), e.edits.begin() + static_cast<std::ptrdiff_t>(editShared), e.edits.end());
    } else {
      body.push_back(static_cast<uint8_t>(0x80 | e.edits.size()));
      body.insert(body.end(), e.edits.begin(), e.edits.end());
    }
    previous = &e;
  }
  // The length does not count its own four bytes.
  const auto length = static_cast<uint32_t>(body.size());
  file = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
          static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
  file.insert(file.end(), body.begin(), body.end());
  return true;
}
