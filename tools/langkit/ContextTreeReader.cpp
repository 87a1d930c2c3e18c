/*
 * Turns JSON questions and decision trees into the flat arrays of a model set. Questions are read
 * first, because tree nodes refer to them by number. Densities and transitions must already be
 * filled in: the first bound the leaf values, the second say how many trees a phone needs. Bad
 * input is reported through JsonField::fail, and the code after such a call relies on it not
 * returning.
 */
#include "ContextTreeReader.h"

#include <algorithm>

namespace {
// The top bit of a context byte tells right from left, which leaves seven bits for the phone
// number.
constexpr uint8_t kRightContext = 0x80;
constexpr int kMaxDepth = 64;
// A leaf is marked by bit 15 of its 16-bit entry, so fifteen bits remain for the density number.
constexpr int64_t kMaxLeaf = 0x7FFF;
}  // namespace

ContextTreeReader::ContextTreeReader(ModelSetWriter::Description& models,
                                     const std::vector<std::string>& phones)
    : d_(models), phones_(phones) {}

// A context phone: one of the language's phones, or "sp" for the word boundary.
uint8_t ContextTreeReader::contextByte(const JsonField& field, bool right) const {
  const std::string name = field.text();
  auto it = std::find(phones_.begin(), phones_.end(), name);
  // The word boundary takes the number just after the last phone. With 40 phones, "sp" is 40 on
  // the left and 0x80 | 40 = 0xA8 on the right.
  const size_t index = name == "sp" ? phones_.size() : static_cast<size_t>(it - phones_.begin());
  if (name != "sp" && it == phones_.end()) field.fail("\"" + name + "\" is not a phone of the language");
  if (index >= kRightContext) field.fail("a question can name only the first 127 phones and \"sp\"");
  return static_cast<uint8_t>(right ? kRightContext | index : index);
}

void ContextTreeReader::readQuestion(const JsonField& field) {
  field.allowOnly({"name", "left", "right"});
  const std::string name = field["name"].text();
  if (std::find(questionNames_.begin(), questionNames_.end(), name) != questionNames_.end()) {
    field.fail("question \"" + name + "\" is listed twice");
  }
  std::vector<uint8_t> bytes;
  for (const char* side : {"left", "right"}) {
    if (auto phones = field.find(side)) {
      for (const auto& p : phones->elements()) bytes.push_back(contextByte(p, side[0] == 'r'));
    }
  }
  if (bytes.empty() || bytes.size() > 255) field.fail("a question names 1 to 255 context phones");
  // The name and its bytes are appended together, so a name's position is also its question
  // number, provided the model set had no questions to begin with.
  questionNames_.push_back(name);
  d_.questions.push_back(std::move(bytes));
}

void ContextTreeReader::readTree(const JsonField& node, int depth) {
  if (depth > kMaxDepth) node.fail("the tree is deeper than 64 questions");
  if (node.isNumber()) {
    const int64_t last = std::min<int64_t>(static_cast<int64_t>(d_.densities.size()) - 1, kMaxLeaf);
    // Density 5 is stored as 0x8005, which is negative as a 16-bit value and so cannot be confused
    // with a question number.
    d_.treeData.push_back(static_cast<int16_t>(0x8000 | node.integer(0, last)));
    return;
  }
  node.allowOnly({"ask", "yes", "no"});
  const auto ask = node["ask"];
  auto it = std::find(questionNames_.begin(), questionNames_.end(), ask.text());
  if (it == questionNames_.end()) ask.fail("no question is named \"" + ask.text() + "\"");
  // A node is written as its question number, then the whole yes subtree, then the no subtree,
  // with no offsets stored. Question 0 with leaves 5 and 7 becomes 0, 0x8005, 0x8007.
  d_.treeData.push_back(static_cast<int16_t>(it - questionNames_.begin()));
  readTree(node["yes"], depth + 1);
  readTree(node["no"], depth + 1);
}

size_t ContextTreeReader::emittingStates(size_t phone, size_t set) const {
  const size_t sets = static_cast<size_t>(d_.config.setCount);
  // Transition records are either one per phone and set or one per phone shared by the sets. The
  // first value counts the exit state as well, so 4 means three trees; a missing record gives 0.
  const size_t record = d_.config.perSetTransitions ? phone * sets + set : phone;
  return record < d_.transitions.size() ? static_cast<size_t>(d_.transitions[record][0]) - 1 : 0;
}

void ContextTreeReader::read(const JsonField& questions, const JsonField& trees) {
  for (const auto& q : questions.elements()) readQuestion(q);
  // The loop further down looks up known phones only and would pass over a misspelt name, so names
  // are checked here.
  for (const auto& [phone, value] : trees.members()) {
    if (std::find(phones_.begin(), phones_.end(), phone) == phones_.end()) {
      value.fail("not a phone of the language");
    }
  }
  const size_t sets = static_cast<size_t>(d_.config.setCount);
  // The table starts with one slot per phone and set, and blocks of a tree count and tree offsets
  // are appended behind. With two phones, two sets and three states each, the first block starts
  // at 4 and the next at 8.
  d_.treeTable.assign(phones_.size() * sets, 0);
  for (size_t p = 0; p < phones_.size(); ++p) {
    const auto perSet = trees[phones_[p]].elements(sets);
    for (size_t s = 0; s < sets; ++s) {
      const auto states = perSet[s].elements(emittingStates(p, s));
      d_.treeTable[p * sets + s] = static_cast<int32_t>(d_.treeTable.size());
      d_.treeTable.push_back(static_cast<int32_t>(states.size()));
      for (const auto& tree : states) {
        // The offset is noted before readTree appends, so it points at the root of this tree.
        d_.treeTable.push_back(static_cast<int32_t>(d_.treeData.size()));
        readTree(tree, 0);
      }
    }
  }
}
