#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "amtrain/FrameStatistics.h"

namespace amtrain {

// Decision trees that tie the states of phones in context (a phone with the phones before and
// after it in its word, the word boundary at its edges) as the grammar compiler reads them: each
// emitting state of a phone has a tree of questions about its left and right context, and each
// leaf is a state of its own, trained as a mixture. The trees grow greedily: over all trees, the
// leaf whose best question gains most likelihood (its frames under one diagonal Gaussian per side
// against one for both) is split, until the leaves asked for are reached.
class ContextTrees {
 public:
  struct Question {
    std::string name;
    std::vector<int> left;   // context phones; the word boundary is the phone count
    std::vector<int> right;
    bool yes(int leftContext, int rightContext) const;
  };
  using Statistics = FrameStatistics;
  // A phone state's frame statistics by context (left, right).
  using ContextStatistics = std::map<std::pair<int, int>, Statistics>;

  ContextTrees() = default;
  // `phoneNames`: the language's phones; the word boundary "sp" has the index after the last.
  ContextTrees(std::vector<std::string> phoneNames, int statesPerPhone);

  // Questions about phone classes (vowels, stops, nasals, places of articulation, ...) and about
  // each single phone and the word boundary, on either side; classes whose phones the language
  // lacks are left out.
  static std::vector<Question> standardQuestions(const std::vector<std::string>& phoneNames);

  // `statistics[phone * statesPerPhone + k]`; a phone state without frames gets no tree. No split
  // leaves a side with fewer than `minFrames` frames; `floor` is the smallest variance of each
  // coefficient.
  void grow(const std::vector<ContextStatistics>& statistics, int leaves, double minFrames,
            const std::vector<double>& floor);

  bool empty() const { return leafCount_ == 0; }
  bool has(int phone, int k) const;
  // The leaf of state k of the phone in this context; -1 when the phone has no tree.
  int leaf(int phone, int k, int left, int right) const;
  int leafCount() const { return leafCount_; }
  // The phone state (phone * statesPerPhone + k) whose tree holds the leaf.
  int phoneStateOf(int leaf) const { return leafOwners_[static_cast<std::size_t>(leaf)]; }

  // The questions the trees ask, as the language description lists them.
  nlohmann::ordered_json questionsJson() const;
  // The tree of state k of the phone as the language description holds it, each leaf given as
  // the density `densityOf` numbers it.
  nlohmann::ordered_json treeJson(int phone, int k, const std::function<int(int)>& densityOf) const;

 private:
  struct Node {
    int question = -1;
    int yes = -1;
    int no = -1;
    int leaf = -1;
  };
  struct Split {
    int question = -1;
    double gain = 0;
  };
  using Contexts = std::vector<std::pair<int, int>>;

  Split bestSplit(const ContextStatistics& statistics, const Contexts& contexts, double minFrames,
                  const std::vector<double>& floor) const;
  void numberLeaves();
  nlohmann::ordered_json nodeJson(const std::vector<Node>& tree, int node,
                                  const std::function<int(int)>& densityOf) const;

  std::vector<std::string> phoneNames_;
  int statesPerPhone_ = 0;
  std::vector<Question> questions_;
  std::vector<std::vector<Node>> trees_;  // per phone state; node 0 the root; empty without frames
  std::vector<int> leafOwners_;
  int leafCount_ = 0;
};

}  // namespace amtrain
