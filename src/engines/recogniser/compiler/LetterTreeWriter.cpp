/*
 * Encodes a letter's decision tree as bytes, working from the leaves up. encodeNode() writes a
 * node whose cases all give outputs as one list through leafList(); any other node becomes a
 * branch with a child for each value, whose body is encoded first because its size goes into the
 * entry ahead of it. Size limits come from the bit fields that hold the sizes, and exceeding one
 * makes the whole encoding fail. encode() adds the file header around the root.
 */
#include "engines/recogniser/compiler/LetterTreeWriter.h"

#include <algorithm>

namespace {
constexpr size_t kMaxLeafList = 0x7F;
constexpr size_t kMaxChildSize = 0xFFF;
constexpr size_t kMaxValueBytes = 0x3E;
}  // namespace

// Writes sorted values with runs shortened to their first value and their last with the top bit
// set: 3, 4, 5, 9 become 3, 0x85, 9. Values must stay below 0x80 for that bit to tell them apart.
void LetterTreeWriter::valueBytes(std::vector<uint8_t> values, std::vector<uint8_t>& out) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  for (size_t i = 0; i < values.size();) {
    size_t j = i;
    while (j + 1 < values.size() && values[j + 1] == values[j] + 1) ++j;
    out.push_back(values[i]);
    if (j > i) out.push_back(static_cast<uint8_t>(0x80 | values[j]));  // a range above values[i]
    i = j + 1;
  }
}

// Layout: total length, then output, value count and value bytes for each case, then the fallback.
// One case giving 7 for 3, 4, 5 with fallback 1 becomes 6, 7, 3, 3, 0x85, 1. The count is that of
// distinct values, not of the bytes they take.
bool LetterTreeWriter::leafList(const Node& node, std::vector<uint8_t>& out) {
  std::vector<uint8_t> list{0};
  for (const auto& c : node.cases) {
    std::vector<uint8_t> values = c.values;
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    list.push_back(c.output);
    list.push_back(static_cast<uint8_t>(values.size()));
    valueBytes(values, list);
  }
  list.push_back(node.fallback);
  if (list.size() > kMaxLeafList) return false;
  list[0] = static_cast<uint8_t>(list.size());
  out.insert(out.end(), list.begin(), list.end());
  return true;
}

bool LetterTreeWriter::encodeNode(const Node& node, int asked, const std::vector<uint8_t>& counts,
                                  std::vector<uint8_t>& out) {
  const bool branch = std::any_of(node.cases.begin(), node.cases.end(),
                                  [](const Case& c) { return c.next != nullptr; });
  if (!branch) {
    // The top bit sets this byte apart from a list's length, which is at most 0x7F.
    if (node.attribute != asked) out.push_back(static_cast<uint8_t>(0x80 | node.attribute));
    return leafList(node, out);
  }
  // One child per listed value, in increasing value order.
  std::vector<std::pair<uint8_t, const Case*>> children;
  for (const auto& c : node.cases) {
    for (uint8_t v : c.values) children.emplace_back(v, &c);
  }
  std::sort(children.begin(), children.end(),
            [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<uint8_t> values;
  for (auto& [v, c] : children) values.push_back(v);
  // The count plus one must fit the low six bits of the branch's first byte: 0x3E values give
  // 0x3F.
  if (values.size() > kMaxValueBytes) return false;
  std::vector<uint8_t> bodies, entries;
  for (auto& [v, c] : children) {
    std::vector<uint8_t> body;
    int childAttribute = node.attribute;
    if (c->next) {
      // A further branch is announced by its own attribute; a leaf list names its attribute
      // itself when it differs from this node's.
      const bool leaf = std::none_of(c->next->cases.begin(), c->next->cases.end(),
                                     [](const Case& n) { return n.next != nullptr; });
      if (!leaf) childAttribute = c->next->attribute;
      if (!encodeNode(*c->next, childAttribute, counts, body)) return false;
    } else {
      childAttribute = 15;  // asks nothing: the list's first output
      body = {2, c->output};
    }
    if (body.size() > kMaxChildSize) return false;
    // Four bits of attribute and twelve of size: attribute 5 with 0x123 bytes gives 0x51, 0x23.
    entries.push_back(static_cast<uint8_t>((childAttribute << 4) | (body.size() >> 8)));
    entries.push_back(static_cast<uint8_t>(body.size() & 0xFF));
    bodies.insert(bodies.end(), body.begin(), body.end());
  }
  out.push_back(static_cast<uint8_t>(0xC0 | (values.size() + 1)));
  out.insert(out.end(), values.begin(), values.end());
  out.push_back(static_cast<uint8_t>(children.size()));
  out.insert(out.end(), entries.begin(), entries.end());
  const size_t count = static_cast<size_t>(node.attribute) < counts.size() ? counts[node.attribute] : 0;
  // The list for all other values is left out when every possible value has its own child. It
  // stands between the entries and the bodies and has no entry of its own.
  if (children.size() < count) out.insert(out.end(), {2, node.fallback});
  out.insert(out.end(), bodies.begin(), bodies.end());
  return true;
}

bool LetterTreeWriter::encode(const Node& root, const std::vector<uint8_t>& valueCounts,
                              std::vector<uint8_t>& file) {
  std::vector<uint8_t> body;
  if (!encodeNode(root, root.attribute, valueCounts, body)) return false;
  const size_t size = std::min(body.size(), kMaxChildSize);
  std::vector<uint8_t> data{static_cast<uint8_t>((root.attribute << 4) | (size >> 8)),
                            static_cast<uint8_t>(size & 0xFF)};
  data.insert(data.end(), body.begin(), body.end());
  // Counts the root's two header bytes and its body, but neither these four size bytes, low byte
  // first, nor the value counts. A body of 10 bytes gives 12.
  const auto total = static_cast<uint32_t>(data.size());
  file = {static_cast<uint8_t>(total), static_cast<uint8_t>(total >> 8),
          static_cast<uint8_t>(total >> 16), static_cast<uint8_t>(total >> 24),
          static_cast<uint8_t>(valueCounts.size())};
  file.insert(file.end(), valueCounts.begin(), valueCounts.end());
  file.insert(file.end(), data.begin(), data.end());
  return true;
}

// Measures the node as if its parent asked the same attribute, so a list's own attribute byte is
// not included. A size of 0xFFE therefore still fits, while 0xFFF does not.
bool LetterTreeWriter::fitsChild(const Node& node, const std::vector<uint8_t>& valueCounts) {
  std::vector<uint8_t> body;
  // One byte more when the child names its attribute in a parent asking another.
  return encodeNode(node, node.attribute, valueCounts, body) && body.size() < kMaxChildSize;
}
