/*
 * Builds a decision tree top down from the training examples and prunes it on the way back up with
 * the checking ones. learn splits the examples into these two groups and calls grow, which takes
 * the majority output as fallback, lets bestQuestion choose an attribute, divides both groups by
 * its value and calls itself for each value seen in training. Each call also reports how many
 * checking examples its node gets right, and the caller adds these up to decide whether its own
 * question stays.
 */
#include "LetterTreeLearner.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {
// Context values index arrays of this size directly, so they must stay below 64.
constexpr int kValues = 64;
constexpr double kLeastGain = 1e-6;  // in bits times examples
constexpr double kFarther = 0.15;    // the share of the gain a question loses per place farther away
constexpr int kAttributes = 12;

// Sum over the groups of count x entropy (bits), from output counts per group.
double spread(const std::map<uint8_t, uint32_t>& outputs, uint32_t total) {
  double s = 0;
  // Counts of 3 and 1 with a total of 4 give 3 x 0.415 + 1 x 2 = 3.245 bits, while a group with a
  // single output gives 0. The total must be the sum of the counts.
  for (const auto& [output, n] : outputs) s -= n * std::log2(static_cast<double>(n) / total);
  return s;
}

// One case per output in a node whose cases all give outputs: a shorter leaf list.
void mergeOutputs(LetterTreeWriter::Node& node) {
  // Values 3 and 7 with output 5 and value 9 with output 2 become two cases, {9} and then {3, 7},
  // since the map orders them by output. Only values and output are carried over, so a case with a
  // child node must not come here.
  std::map<uint8_t, LetterTreeWriter::Case> byOutput;
  for (const auto& c : node.cases) {
    auto& merged = byOutput[c.output];
    merged.output = c.output;
    merged.values.insert(merged.values.end(), c.values.begin(), c.values.end());
  }
  node.cases.clear();
  for (auto& [output, c] : byOutput) node.cases.push_back(std::move(c));
}
}  // namespace

LetterTreeLearner::LetterTreeLearner(std::vector<uint8_t> valueCounts) : valueCounts_(std::move(valueCounts)) {}

uint8_t LetterTreeLearner::majority(const std::vector<Example>& examples, const Indexes& subset,
                                    bool& agreed) const {
  std::array<uint32_t, 256> counts{};
  for (uint32_t i : subset) ++counts[examples[i].output];
  uint8_t best = 0;
  size_t kinds = 0;
  for (int o = 0; o < 256; ++o) {
    if (counts[o] > 0) ++kinds;
    // The strict comparison gives a tie to the lowest output number. An empty subset yields output
    // 0 and counts as agreed, so no question is tried on it.
    if (counts[o] > counts[best]) best = static_cast<uint8_t>(o);
  }
  agreed = kinds <= 1;
  return best;
}

int LetterTreeLearner::bestQuestion(const std::vector<Example>& examples, const Indexes& subset) const {
  std::map<uint8_t, uint32_t> all;
  for (uint32_t i : subset) ++all[examples[i].output];
  const double before = spread(all, static_cast<uint32_t>(subset.size()));
  int best = -1;
  double bestGain = kLeastGain;
  for (int a = 0; a < kAttributes; ++a) {
    std::vector<std::map<uint8_t, uint32_t>> groups(kValues);
    std::vector<uint32_t> sizes(kValues, 0);
    for (uint32_t i : subset) {
      const uint8_t v = examples[i].context[a];
      ++groups[v][examples[i].output];
      ++sizes[v];
    }
    double after = 0;
    for (int v = 0; v < kValues; ++v) {
      if (sizes[v] > 0) after += spread(groups[v], sizes[v]);
    }
    // Nearer neighbours are asked first when farther ones help little more.
    const int distance = a < 4 ? 4 - a : a < 8 ? a - 3 : 12 - a;
    // The distance runs 4, 3, 2, 1 for attributes 0 to 3, 1 to 4 for 4 to 7, and 4 to 1 for 8 to
    // 11. At distance 4 the factor is 0.55, so a gain of 10 bits counts as 5.5 and loses to a gain
    // of 6 from an adjacent letter. Equal gains go to the lower attribute number.
    const double gain = (before - after) * (1.0 - kFarther * (distance - 1));
    if (gain > bestGain) {
      bestGain = gain;
      best = a;
    }
  }
  return best;
}

LetterTreeWriter::Node LetterTreeLearner::grow(const std::vector<Example>& examples, const Indexes& subset,
                                               const Indexes& check, size_t minimum, bool fitted,
                                               size_t& checkedRight) const {
  LetterTreeWriter::Node node;
  bool agreed = false;
  node.fallback = majority(examples, subset, agreed);
  node.attribute = 15;  // asks nothing: the fallback alone
  const size_t leafRight = rightAmong(examples, check, node.fallback);
  // Holds for each early return below; replaced only once the question has been kept.
  checkedRight = leafRight;
  const int question = agreed || subset.size() < minimum ? -1 : bestQuestion(examples, subset);
  if (question < 0) return node;
  std::vector<Indexes> parts(kValues), checks(kValues);
  for (uint32_t i : subset) parts[examples[i].context[question]].push_back(i);
  for (uint32_t i : check) checks[examples[i].context[question]].push_back(i);
  size_t splitRight = 0;
  for (int v = 0; v < kValues; ++v) {
    if (parts[v].empty()) {
      // A value unseen in training gets no case, so its checking examples are scored with the
      // fallback, which is what the finished node would answer.
      splitRight += rightAmong(examples, checks[v], node.fallback);
      continue;
    }
    size_t right = 0;
    // Passing true for fitted leaves the size test to the topmost call, which measures each of its
    // children as a whole subtree.
    LetterTreeWriter::Node child = grow(examples, parts[v], checks[v], minimum, true, right);
    // A child that grew too large for its place is grown again with fewer questions.
    for (size_t more = minimum * 2; !fitted && !LetterTreeWriter::fitsChild(child, valueCounts_); more *= 2) {
      // With a minimum of 2 the retries use 4, 8, 16 and so on. Subsets below the minimum become
      // leaves, so the child shrinks towards a single leaf, and right is overwritten to match the
      // latest attempt.
      child = grow(examples, parts[v], checks[v], more, true, right);
    }
    splitRight += right;
    // The fallback already gives this answer, so a case would add nothing. Its right answers were
    // counted above.
    if (child.attribute == 15 && child.fallback == node.fallback) continue;
    LetterTreeWriter::Case c;
    c.values = {static_cast<uint8_t>(v)};
    if (child.attribute == 15) {
      c.output = child.fallback;
    } else {
      c.next = std::make_shared<LetterTreeWriter::Node>(std::move(child));
    }
    node.cases.push_back(std::move(c));
  }
  // A question that does worse on the checking examples than no question is dropped.
  if (node.cases.empty() || splitRight < leafRight) {
    // The attribute is still 15 and checkedRight still holds the leaf's count, so clearing the
    // cases is enough to make a leaf. A tie keeps the question, hence without checking examples (0
    // against 0) nothing is pruned here.
    node.cases.clear();
    return node;
  }
  checkedRight = splitRight;
  node.attribute = question;
  if (std::none_of(node.cases.begin(), node.cases.end(), [](auto& c) { return c.next != nullptr; })) {
    // Possible only when no case leads to a further node; a mixed node keeps one case per value.
    mergeOutputs(node);
  }
  return node;
}

size_t LetterTreeLearner::rightAmong(const std::vector<Example>& examples, const Indexes& subset, uint8_t output) {
  size_t n = 0;
  for (uint32_t i : subset) n += examples[i].output == output ? 1 : 0;
  return n;
}

LetterTreeWriter::Node LetterTreeLearner::learn(const std::vector<Example>& examples) const {
  Indexes train, check;
  // Checking examples never influence a fallback or the choice of a question, only whether a
  // question is kept.
  for (uint32_t i = 0; i < examples.size(); ++i) (examples[i].checking ? check : train).push_back(i);
  size_t right = 0;
  return grow(examples, train, check, 2, false, right);
}
