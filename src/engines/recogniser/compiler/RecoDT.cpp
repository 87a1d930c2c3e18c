/*
 * Turns a spelled word into a string of phones, one letter at a time, with a decision tree per
 * letter. Loading must read the attribute values first, since the output list is resolved against
 * them; the trees then refer to both by number. For each letter, pron builds a context from the
 * neighbouring letters and the classes of the latest outputs, and walks that letter's tree down to
 * an output number. The class of that output feeds the context of the letters after it.
 */
#include "engines/recogniser/compiler/RecoDT.h"

#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>

#include "engines/recogniser/compiler/ByteReader.h"

namespace {
constexpr int kNoAttribute = 3;  // index of "NO_ATTRIBUTE" in classNames()
constexpr size_t kMaxTokens = 64;
constexpr size_t kMaxOutputs = 128;

// Expands a value list (single values below 0x80, ranges 0x80|u above the last single value).
bool valueListContains(const KeptVector<uint8_t>& data, size_t from, size_t to, int value,
                       int& rank) {
  // `rank` becomes the value's index in the expanded list, which searchNode uses to pick a child.
  // For the bytes 3, 0x87, 9 the list is 3 to 7 and 9: value 6 passes 3 (rank 1), then adds 6 - 3
  // - 1, giving rank 3. When the value is absent, `rank` ends as the length of the list.
  int last = 0;
  rank = 0;
  for (size_t p = from; p < to; ++p) {
    uint8_t b = data[p];
    if (b < 0x80) {
      if (b == value) return true;
      last = b;
      ++rank;
    } else {
      int upper = b & 0x7F;
      if (value > last && value <= upper) {
        rank += value - last - 1;
        return true;
      }
      if (upper > last) rank += upper - last;
    }
  }
  return false;
}
}  // namespace

const std::array<const char*, RecoDT::kClassCount>& RecoDT::classNames() {
  static const std::array<const char*, kClassCount> names{"VOICED", "UNVOICED", "SHORT_PAUSE",
                                                          "NO_ATTRIBUTE"};
  return names;
}

std::string RecoDT::treeFileName(unsigned char letter) {
  std::string base;
  switch (letter) {
    case '\'': base = "up"; break;
    case '-': base = "dash"; break;
    case '.': base = "dot"; break;
    case '_': base = "down"; break;
    default: base = std::string(1, static_cast<char>(std::toupper(letter)));
  }
  return base + ".olmdtpm";
}

// Returns 0 on success, 4 when a text file cannot be opened and 3 when content is malformed or a
// tree cannot be loaded. With `preload`, each single-character token of the attribute file must
// have its tree.
int RecoDT::create(const std::string& folder, bool preload) {
  trees_.fill(Tree{});
  if (int r = readAttributes(folder)) return r;
  if (int r = readOutputs(folder)) return r;
  if (!preload) return 0;
  for (int b = 0; b < 256; ++b) {
    if (attributeOfByte_[b] == 255) continue;
    if (int r = loadTree(folder, static_cast<unsigned char>(b))) return r;
  }
  return 0;
}

// A token's position in the file is its attribute value: "A B VOICED" gives A 0, B 1 and VOICED 2.
// All class names must appear.
int RecoDT::readAttributes(const std::string& folder) {
  std::ifstream in(folder + "/cAttValue.txt");
  if (!in) return 4;
  attributeOfByte_.fill(255);
  classValue_.fill(-1);
  tokenCount_ = 0;
  std::string token;
  while (in >> token) {
    // The limit keeps values at 63 or less, so they fit the 7-bit value lists of the trees and
    // never equal the 255 that marks a byte without a value.
    if (static_cast<size_t>(tokenCount_) >= kMaxTokens) return 3;
    if (token.size() == 1) {
      attributeOfByte_[static_cast<uint8_t>(token[0])] = static_cast<uint8_t>(tokenCount_);
    } else {
      bool known = false;
      for (int c = 0; c < kClassCount; ++c) {
        if (token == classNames()[c]) {
          classValue_[c] = tokenCount_;
          known = true;
        }
      }
      if (!known) return 3;
    }
    ++tokenCount_;
  }
  for (int v : classValue_) {
    if (v < 0) return 3;
  }
  return 0;
}

// Needs classValue_ from readAttributes. The order of the non-blank lines matters, as the trees
// name an output by its index here.
int RecoDT::readOutputs(const std::string& folder) {
  std::ifstream in(folder + "/onewphone.list");
  if (!in) return 4;
  outputs_.clear();
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name, cls;
    if (!(fields >> name)) continue;
    if (!(fields >> cls) || outputs_.size() >= kMaxOutputs) return 3;
    Output out;
    int c = 0;
    while (c < kClassCount && cls != classNames()[c]) ++c;
    if (c == kClassCount) return 3;
    out.classValue = classValue_[c];
    for (size_t i = 0; i < name.size(); ++i) {
      // An underscore separates phones within a name, so "t_s" becomes "t s". A leading one is
      // kept, except that a lone "_" becomes a blank, which pron leaves out of its result.
      if (name[i] == '_' && (i > 0 || name.size() == 1)) name[i] = ' ';
    }
    out.name = name;
    outputs_.push_back(out);
  }
  return outputs_.empty() ? 3 : 0;
}

int RecoDT::loadTree(const std::string& folder, unsigned char letter) {
  try {
    std::optional<ByteReader> file = ByteReader::openIfPresent(folder + "/" + treeFileName(letter));
    if (!file) return 3;
    ByteReader& in = *file;
    int32_t size = in.i32();
    Tree& tree = trees_[letter];
    const KeptVector<uint8_t> counts = in.bytes(in.u8());
    tree.valueCounts.assign(counts.begin(), counts.end());
    tree.data = in.bytes(size);
    // Set last, so that a tree whose read throws is not marked as loaded.
    tree.loaded = true;
  } catch (const LanguageDataError&) {
    return 3;
  }
  return 0;
}

int RecoDT::valueCount(const Tree& tree, int attribute) const {
  if (attribute < static_cast<int>(tree.valueCounts.size())) return tree.valueCounts[attribute];
  return 0;
}

// Handles only the text before the first space. Returns 1 when a letter has no loaded tree or the
// search gives no valid output, and 2 when `capacity` is too small; `out` then holds the phones
// found so far.
int RecoDT::pron(const std::string& word, std::string& out, size_t capacity) const {
  std::string token = word.substr(0, word.find(' '));
  for (auto& ch : token) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  out.clear();
  const int none = classValue_[kNoAttribute];
  std::array<int, kClassCount> history;
  history.fill(none);
  const int n = static_cast<int>(token.size());
  for (int i = 0; i < n; ++i) {
    // Slots 0 to 3 hold the four letters before, nearest last; 4 to 7 the four after, nearest
    // first; 8 to 11 the earlier output classes, oldest first. Places outside the word read as
    // NO_ATTRIBUTE.
    std::array<int, kAttributeCount> context{};
    for (int k = 0; k < 4; ++k) {
      int before = i - 4 + k, after = i + 1 + k;
      context[k] = before >= 0 ? attributeOfByte_[static_cast<uint8_t>(token[before])] : none;
      context[4 + k] = after < n ? attributeOfByte_[static_cast<uint8_t>(token[after])] : none;
      context[8 + k] = history[k];
    }
    const Tree& tree = trees_[static_cast<uint8_t>(token[i])];
    if (!tree.loaded) return 1;
    int output = search(tree, context);
    if (output < 0 || output >= static_cast<int>(outputs_.size())) return 1;
    const std::string& name = outputs_[output].name;
    if (name.find_first_not_of(' ') != std::string::npos) {
      size_t extra = out.empty() ? 0 : 1;
      // Keeps two characters spare: with capacity 10 and 5 characters written, a 2-character name
      // and its separator fit, a 3-character one does not.
      if (out.size() + extra + name.size() + 2 > capacity) return 2;
      if (extra) out += ' ';
      out += name;
    }
    // Silent outputs enter the history too, though they add nothing to `out`.
    for (int k = 0; k + 1 < kClassCount; ++k) history[k] = history[k + 1];
    history[kClassCount - 1] = outputs_[output].classValue;
  }
  return 0;
}

int RecoDT::search(const Tree& tree, const std::array<int, kAttributeCount>& context) const {
  if (tree.data.size() < 3) return 2;
  return searchNode(tree, 2, tree.data.size(), tree.data[0] >> 4, context);
}

int RecoDT::searchNode(const Tree& tree, size_t pos, size_t end, int attribute,
                       const std::array<int, kAttributeCount>& context) const {
  const auto& d = tree.data;
  if (pos >= end) return -1;
  uint8_t head = d[pos];
  // The top two bits of the head tell the node kinds apart: 10 is a leaf list with its attribute
  // in the low six bits, 11 an inner node, and anything else a leaf list starting right here and
  // tested on the attribute passed down.
  if ((head & 0xC0) == 0x80) return leafList(tree, pos + 1, end, head & 0x3F, context);
  if ((head & 0xC0) != 0xC0) return leafList(tree, pos, end, attribute, context);
  if (attribute >= kAttributeCount) return -1;
  // An inner node is its head, a value list, a child count m, m two-byte entries, an optional
  // default leaf list, then the children. Head 0xC3 puts the list in the next two bytes and m at
  // pos + 3.
  size_t listEnd = pos + (head & 0x3F);
  if (listEnd + 1 > end) return -1;
  int rank = 0;
  bool listed = valueListContains(d, pos + 1, listEnd, context[attribute], rank);
  size_t m = d[listEnd];
  size_t p = listEnd + 1 + 2 * m;
  if (p > end) return -1;
  // Zero can mean "no default" because nodes start at position 2.
  size_t defaultList = 0;
  if (static_cast<int>(m) < valueCount(tree, attribute) && p < end && d[p] < 0x80) {
    defaultList = p;
    p += d[p];
  }
  if (!listed || static_cast<size_t>(rank) >= m) {
    return defaultList ? leafList(tree, defaultList, end, attribute, context) : -1;
  }
  // Children lie back to back, so the lengths of the earlier ones lead to the wanted one. An entry
  // has the child's attribute in its top four bits and its length in the other twelve: 0x51 0x02
  // means attribute 5, 258 bytes.
  for (int c = 0; c < rank; ++c) {
    size_t entry = listEnd + 1 + 2 * c;
    p += ((d[entry] & 0x0F) << 8) | d[entry + 1];
  }
  size_t entry = listEnd + 1 + 2 * rank;
  size_t childEnd = p + (((d[entry] & 0x0F) << 8) | d[entry + 1]);
  if (childEnd > end) return -1;
  return searchNode(tree, p, childEnd, d[entry] >> 4, context);
}

int RecoDT::leafList(const Tree& tree, size_t pos, size_t end, int attribute,
                     const std::array<int, kAttributeCount>& context) const {
  const auto& d = tree.data;
  if (pos >= end) return -1;
  // The first byte is the list's length, itself included, and the last byte is the output for
  // values no group covers.
  size_t listEnd = pos + d[pos];
  if (d[pos] < 2 || listEnd > end) return -1;
  // Attribute 15 means no test: the output follows the length directly.
  if (attribute == 15) return d[pos + 1];
  if (attribute >= kAttributeCount) return -1;
  const int value = context[attribute];
  // Kept across groups, so a range that opens a group starts above the last single value of an
  // earlier one.
  int last = 0;
  size_t p = pos + 1;
  // Each group is an output, the number of values it covers, and those values. In 6, 12, 3, 5,
  // 0x87, 9 the group gives output 12 for 5, 6 and 7, as the range counts for two; value 8 falls
  // through to the final 9.
  while (p + 1 < listEnd - 1) {
    uint8_t output = d[p];
    int wanted = d[p + 1];
    p += 2;
    bool match = false;
    for (int covered = 0; covered < wanted && p < listEnd - 1; ++p) {
      uint8_t b = d[p];
      if (b < 0x80) {
        match = match || b == value;
        last = b;
        ++covered;
      } else {
        int upper = b & 0x7F;
        match = match || (value > last && value <= upper);
        covered += upper > last ? upper - last : 1;
      }
    }
    if (match) return output;
  }
  return d[listEnd - 1];
}
