/*
 * Grows decision trees that map a phone state and its neighbouring phones to a tied leaf, then
 * looks leaves up and exports the trees as JSON. Tree nodes hold indices into the question list
 * that the constructor builds, so its order must not change once trees exist. grow() rates the
 * possible splits of each leaf from summed frame statistics, applies the best one over all trees
 * until the target is met, and ends by numbering the leaves. Lookups and JSON read that result and
 * come after grow().
 */
#include "amtrain/ContextTrees.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace amtrain {
namespace {

// Phone classes of the English phone set; a class asks about the phones the language has.
const std::vector<std::pair<std::string, std::vector<std::string>>>& phoneClasses() {
  static const std::vector<std::pair<std::string, std::vector<std::string>>> classes = {
      {"vowel", {"aa", "ae", "ah", "ao", "aw", "ay", "eh", "er", "ey", "ih", "iy", "ow", "oy", "uh", "uw"}},
      {"front-vowel", {"ae", "eh", "ey", "ih", "iy"}},
      {"back-vowel", {"aa", "ao", "ow", "uh", "uw"}},
      {"central-vowel", {"ah", "er"}},
      {"diphthong", {"aw", "ay", "ey", "ow", "oy"}},
      {"high-vowel", {"ih", "iy", "uh", "uw"}},
      {"low-vowel", {"aa", "ae", "aw", "ay"}},
      {"rounded", {"ao", "ow", "oy", "uh", "uw", "w"}},
      {"ends-in-i", {"ay", "ey", "iy", "oy", "y"}},
      {"ends-in-u", {"aw", "ow", "uw", "w"}},
      {"consonant", {"b", "ch", "d", "dh", "f", "g", "hh", "jh", "k", "l", "m", "n", "ng", "p", "r", "s", "sh",
                     "t", "th", "v", "w", "y", "z", "zh"}},
      {"stop", {"b", "d", "g", "k", "p", "t"}},
      {"voiced-stop", {"b", "d", "g"}},
      {"voiceless-stop", {"k", "p", "t"}},
      {"affricate", {"ch", "jh"}},
      {"fricative", {"dh", "f", "hh", "s", "sh", "th", "v", "z", "zh"}},
      {"voiced-fricative", {"dh", "v", "z", "zh"}},
      {"voiceless-fricative", {"f", "hh", "s", "sh", "th"}},
      {"sibilant", {"ch", "jh", "s", "sh", "z", "zh"}},
      {"nasal", {"m", "n", "ng"}},
      {"liquid", {"l", "r"}},
      {"glide", {"w", "y"}},
      {"approximant", {"er", "l", "r", "w", "y"}},
      {"labial", {"b", "f", "m", "p", "v", "w"}},
      {"dental", {"dh", "th"}},
      {"alveolar", {"d", "l", "n", "r", "s", "t", "z"}},
      {"postalveolar", {"ch", "jh", "sh", "y", "zh"}},
      {"velar", {"g", "k", "ng"}},
      {"voiced", {"b", "d", "dh", "g", "jh", "l", "m", "n", "ng", "r", "v", "w", "y", "z", "zh"}},
      {"voiceless", {"ch", "f", "hh", "k", "p", "s", "sh", "t", "th"}},
      {"r-coloured", {"er", "r"}},
  };
  return classes;
}

// Likelihood of frames under one diagonal Gaussian of their own mean and variance.
double logLikelihood(const ContextTrees::Statistics& s, const std::vector<double>& floor) {
  if (s.count <= 0) return 0;
  double sum = 0;
  // With the frames' own variance v the squared deviations average to v, so each coefficient adds
  // ln(2 pi v) + 1 per frame. A positive floor keeps the logarithm finite when equal frames have
  // variance 0.
  for (std::size_t j = 0; j < s.sum.size(); ++j) sum += std::log(2 * std::numbers::pi * std::max(floor[j], s.variance(j))) + 1;
  return -0.5 * s.count * sum;
}

}  // namespace

bool ContextTrees::Question::yes(int leftContext, int rightContext) const {
  return std::find(left.begin(), left.end(), leftContext) != left.end() ||
         std::find(right.begin(), right.end(), rightContext) != right.end();
}

// The questions are built from the member phoneNames_, not from the moved-from parameter, which
// relies on phoneNames_ being declared before questions_.
ContextTrees::ContextTrees(std::vector<std::string> phoneNames, int statesPerPhone)
    : phoneNames_(std::move(phoneNames)), statesPerPhone_(statesPerPhone), questions_(standardQuestions(phoneNames_)) {}

std::vector<ContextTrees::Question> ContextTrees::standardQuestions(const std::vector<std::string>& phoneNames) {
  const int boundary = static_cast<int>(phoneNames.size());
  std::vector<std::pair<std::string, std::vector<int>>> sets;
  for (const auto& [name, members] : phoneClasses()) {
    std::vector<int> phones;
    for (const auto& m : members) {
      const auto it = std::find(phoneNames.begin(), phoneNames.end(), m);
      if (it != phoneNames.end()) phones.push_back(static_cast<int>(it - phoneNames.begin()));
    }
    if (!phones.empty()) sets.emplace_back(name, phones);
  }
  for (int p = 0; p < boundary; ++p) sets.emplace_back(phoneNames[static_cast<std::size_t>(p)], std::vector<int>{p});
  sets.emplace_back("sp", std::vector<int>{boundary});
  std::vector<Question> out;
  for (const auto& [name, phones] : sets) {
    out.push_back({"left-" + name, phones, {}});
    out.push_back({"right-" + name, {}, phones});
  }
  return out;
}

ContextTrees::Split ContextTrees::bestSplit(const ContextStatistics& statistics, const Contexts& contexts,
                                            double minFrames, const std::vector<double>& floor) const {
  Statistics all;
  for (const auto& c : contexts) all.add(statistics.at(c));
  const double whole = logLikelihood(all, floor);
  Split best;
  for (std::size_t q = 0; q < questions_.size(); ++q) {
    Statistics yes;
    for (const auto& c : contexts) {
      if (questions_[q].yes(c.first, c.second)) yes.add(statistics.at(c));
    }
    // Both sides need minFrames: with 100 frames and a minimum of 40, a question that puts 30 on
    // the yes side is passed over.
    if (yes.count < minFrames || all.count - yes.count < minFrames) continue;
    // Counts, sums and squares are additive, so the no side is the total less the yes side,
    // without a second pass over the contexts.
    Statistics no = all;
    for (std::size_t j = 0; j < no.sum.size(); ++j) {
      no.sum[j] -= yes.sum[j];
      no.squares[j] -= yes.squares[j];
    }
    no.count -= yes.count;
    const double gain = logLikelihood(yes, floor) + logLikelihood(no, floor) - whole;
    // Starting from gain 0, a question must improve the likelihood to be taken; otherwise the
    // result keeps question -1, which marks the leaf as unsplittable. Equal gains keep the earlier
    // question.
    if (gain > best.gain) best = {static_cast<int>(q), gain};
  }
  return best;
}

void ContextTrees::grow(const std::vector<ContextStatistics>& statistics, int leaves, double minFrames,
                        const std::vector<double>& floor) {
  trees_.assign(statistics.size(), {});
  struct Open {
    std::size_t tree;
    int node;
    Contexts contexts;
    Split split;
  };
  std::vector<Open> open;
  for (std::size_t s = 0; s < statistics.size(); ++s) {
    if (statistics[s].empty()) continue;
    trees_[s].push_back({});
    Contexts contexts;
    for (const auto& entry : statistics[s]) contexts.push_back(entry.first);
    const Split split = bestSplit(statistics[s], contexts, minFrames, floor);
    open.push_back({s, 0, std::move(contexts), split});
  }
  // Each state with data already counts as one leaf, so a target at or below that number leaves
  // bare roots. With 120 such states and a target of 500, at most 380 splits follow.
  int count = static_cast<int>(open.size());
  while (count < leaves) {
    const auto best = std::max_element(open.begin(), open.end(),
                                       [](const Open& a, const Open& b) { return a.split.gain < b.split.gain; });
    // Unsplittable leaves have gain 0 and the others more than 0, so a maximum without a question
    // means that no leaf can be split, and growth stops short of the target.
    if (best == open.end() || best->split.question < 0) break;
    Open parent = std::move(*best);
    open.erase(best);
    auto& tree = trees_[parent.tree];
    const int yes = static_cast<int>(tree.size());
    tree.push_back({});
    tree.push_back({});
    // The children were appended at the end, so their indices exceed the parent's. Nodes are
    // addressed by index because push_back may reallocate the tree.
    tree[static_cast<std::size_t>(parent.node)] = {parent.split.question, yes, yes + 1, -1};
    Contexts sides[2];
    for (const auto& c : parent.contexts) {
      sides[questions_[static_cast<std::size_t>(parent.split.question)].yes(c.first, c.second) ? 0 : 1].push_back(c);
    }
    // Only the two new leaves need rating; a split does not change the contexts of other leaves,
    // so their stored gains stay valid.
    for (int side = 0; side < 2; ++side) {
      const Split split = bestSplit(statistics[parent.tree], sides[side], minFrames, floor);
      open.push_back({parent.tree, yes + side, std::move(sides[side]), split});
    }
    ++count;
  }
  numberLeaves();
}

// Numbers run by phone state, then by node, so the leaves of one state are consecutive: if state 0
// has three leaves, they are 0 to 2, and the next state with a tree starts at 3.
void ContextTrees::numberLeaves() {
  leafOwners_.clear();
  for (std::size_t s = 0; s < trees_.size(); ++s) {
    for (auto& node : trees_[s]) {
      if (node.question >= 0) continue;
      node.leaf = static_cast<int>(leafOwners_.size());
      leafOwners_.push_back(static_cast<int>(s));
    }
  }
  leafCount_ = static_cast<int>(leafOwners_.size());
}

// k must be below statesPerPhone, or the index falls into the next phone: with 3 states, phone 4
// and k 1 give 13, while k 3 gives 15, the first state of phone 5.
bool ContextTrees::has(int phone, int k) const {
  const auto s = static_cast<std::size_t>(phone * statesPerPhone_ + k);
  return s < trees_.size() && !trees_[s].empty();
}

int ContextTrees::leaf(int phone, int k, int left, int right) const {
  if (!has(phone, k)) return -1;
  const auto& tree = trees_[static_cast<std::size_t>(phone * statesPerPhone_ + k)];
  int node = 0;
  // The contexts must use the same indices as in training, with the phone count for the word
  // boundary. The walk ends because each step goes to a later node.
  while (tree[static_cast<std::size_t>(node)].question >= 0) {
    const auto& n = tree[static_cast<std::size_t>(node)];
    node = questions_[static_cast<std::size_t>(n.question)].yes(left, right) ? n.yes : n.no;
  }
  return tree[static_cast<std::size_t>(node)].leaf;
}

nlohmann::ordered_json ContextTrees::questionsJson() const {
  std::vector<char> asked(questions_.size(), 0);
  for (const auto& tree : trees_) {
    for (const auto& node : tree) {
      if (node.question >= 0) asked[static_cast<std::size_t>(node.question)] = 1;
    }
  }
  auto names = [&](const std::vector<int>& phones) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (int p : phones) out.push_back(p < static_cast<int>(phoneNames_.size()) ? phoneNames_[static_cast<std::size_t>(p)] : "sp");
    return out;
  };
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (std::size_t q = 0; q < questions_.size(); ++q) {
    if (asked[q] == 0) continue;
    nlohmann::ordered_json question = {{"name", questions_[q].name}};
    if (!questions_[q].left.empty()) question["left"] = names(questions_[q].left);
    if (!questions_[q].right.empty()) question["right"] = names(questions_[q].right);
    out.push_back(question);
  }
  return out;
}

// The state must have a tree, which has() tells, since node 0 is read without a check.
nlohmann::ordered_json ContextTrees::treeJson(int phone, int k, const std::function<int(int)>& densityOf) const {
  return nodeJson(trees_[static_cast<std::size_t>(phone * statesPerPhone_ + k)], 0, densityOf);
}

nlohmann::ordered_json ContextTrees::nodeJson(const std::vector<Node>& tree, int node,
                                              const std::function<int(int)>& densityOf) const {
  const Node& n = tree[static_cast<std::size_t>(node)];
  // A leaf becomes a bare number, so a tree that was never split is just its density number.
  if (n.question < 0) return densityOf(n.leaf);
  return {{"ask", questions_[static_cast<std::size_t>(n.question)].name},
          {"yes", nodeJson(tree, n.yes, densityOf)},
          {"no", nodeJson(tree, n.no, densityOf)}};
}

}  // namespace amtrain
