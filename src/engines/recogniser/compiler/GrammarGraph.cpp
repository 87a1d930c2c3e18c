/*
 * Flattens the rules of a grammar into one network and turns that into states, words and
 * transitions. Nodes form a graph in which next is what follows and alt is another choice at the
 * same place, with -1 for none. process() checks that no rule contains itself, expands the
 * references in rule 0, then numbers states, words and transitions in that order, since
 * transitions refer to the other two. The walks share the single mark field of the nodes, so marks
 * have to be cleared or saved between them.
 */
#include "engines/recogniser/compiler/GrammarGraph.h"

#include <algorithm>

int32_t GrammarGraph::createNode(const std::string& name, int32_t next, int32_t alt) {
  nodes_.push_back(Node{name, next, alt, 0});
  return static_cast<int32_t>(nodes_.size() - 1);
}

void GrammarGraph::createRule(const std::string& name, int32_t root) {
  rules_.push_back(Rule{name, root});
}

void GrammarGraph::clearMarks() {
  for (auto& n : nodes_) n.mark = 0;
}

// Overwrites the marks of the whole graph; a caller in the middle of its own walk has to save
// them.
void GrammarGraph::attachAtEnd(int32_t first, int32_t item) {
  clearMarks();
  // Every path through the choice starting at `first` continues into `item`.
  std::vector<int32_t> pending{first};
  while (!pending.empty()) {
    int32_t n = pending.back();
    pending.pop_back();
    // Stopping at item keeps its own open ends from being joined back to it.
    for (; n >= 0 && n != item; n = nodes_[n].alt) {
      if (nodes_[n].mark) break;
      nodes_[n].mark = 1;
      if (nodes_[n].next == -1) {
        nodes_[n].next = item;
      } else {
        pending.push_back(nodes_[n].next);
      }
    }
  }
}

// first must be a valid node; its chain of alternatives is followed without a check.
void GrammarGraph::appendAlternative(int32_t first, int32_t other) {
  int32_t n = first;
  while (nodes_[n].alt != -1) n = nodes_[n].alt;
  nodes_[n].alt = other;
}

// Needs cleared marks, and counts the start node itself as reached.
bool GrammarGraph::reaches(int32_t node, const std::string& name) {
  std::vector<int32_t> pending{node};
  while (!pending.empty()) {
    int32_t n = pending.back();
    pending.pop_back();
    if (n < 0 || nodes_[n].mark) continue;
    nodes_[n].mark = 1;
    if (nodes_[n].name == name) return true;
    pending.push_back(nodes_[n].next);
    pending.push_back(nodes_[n].alt);
  }
  return false;
}

std::vector<std::pair<int32_t, int32_t>> GrammarGraph::dependencies() {
  std::vector<std::pair<int32_t, int32_t>> deps;  // (referenced, referencing)
  // The referencing rule is the outer loop, so pairs for rule 0 come first; process() looks only
  // at the front pair to see whether rule 0 still has references.
  for (size_t i = 0; i < rules_.size(); ++i) {
    for (size_t j = 0; j < rules_.size(); ++j) {
      clearMarks();
      if (reaches(rules_[i].root, rules_[j].name)) {
        deps.emplace_back(static_cast<int32_t>(j), static_cast<int32_t>(i));
      }
    }
  }
  return deps;
}

// Repeatedly drops pairs whose referenced rule refers to nothing itself. For (1,0) and (2,1), the
// second goes first, then the first, and the result is true. A rule naming itself, (0,0), can
// never be dropped, so a round without progress means a cycle.
bool GrammarGraph::acyclic(std::vector<std::pair<int32_t, int32_t>> deps) {
  while (!deps.empty()) {
    auto isReferencing = [&deps](int32_t rule) {
      return std::any_of(deps.begin(), deps.end(), [rule](auto& d) { return d.second == rule; });
    };
    auto kept = deps;
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&](auto& d) { return !isReferencing(d.first); }),
               kept.end());
    if (kept.size() == deps.size()) return false;
    deps = std::move(kept);
  }
  return true;
}

int32_t GrammarGraph::copyNet(int32_t node) {
  if (node < 0) return -1;
  if (nodes_[node].mark) return nodes_[node].mark;
  int32_t copy = createNode(nodes_[node].name, -1, -1);
  // Set before the recursion so that loops and shared nodes lead to one copy. The mark is the
  // copy's index, which cannot be 0 because the source node already exists.
  nodes_[node].mark = copy;
  int32_t alt = copyNet(nodes_[node].alt);
  int32_t next = copyNet(nodes_[node].next);
  // The fields are set through the index after both calls, because createNode may move the nodes.
  nodes_[copy].alt = alt;
  nodes_[copy].next = next;
  return copy;
}

void GrammarGraph::replaceReferences(int32_t from, int32_t to) {
  for (auto& n : nodes_) {
    if (n.next == from) n.next = to;
    if (n.alt == from) n.alt = to;
  }
  for (auto& r : rules_) {
    if (r.root == from) r.root = to;
  }
}

// Returns the node that takes the place of a, with references to the rule replaced in all that
// follows. For "call $n now" with $n being "one | two", copies of "one" and "two" both continue
// into "now", and "call" leads to the copy of "one". A fresh copy per reference is needed because
// each one continues differently.
int32_t GrammarGraph::substitute(int32_t a, int32_t rule) {
  if (a < 0 || nodes_[a].mark) return a;
  nodes_[a].mark = -1;  // being visited: a cycle back to it returns it unchanged
  int32_t c = substitute(nodes_[a].alt, rule);
  int32_t d = substitute(nodes_[a].next, rule);
  if (nodes_[a].name != rules_[rule].name) {
    nodes_[a].next = d;
    nodes_[a].alt = c;
    nodes_[a].mark = 1;
    return a;
  }
  std::vector<int32_t> saved;
  // copyNet stores indices in the marks and attachAtEnd clears them, so the marks of this walk are
  // put back after each.
  for (auto& n : nodes_) saved.push_back(n.mark);
  for (auto& n : nodes_) n.mark = 0;
  int32_t copy = copyNet(rules_[rule].root);
  for (size_t i = 0; i < saved.size(); ++i) nodes_[i].mark = saved[i];
  for (size_t i = saved.size(); i < nodes_.size(); ++i) nodes_[i].mark = 0;
  if (copy < 0) return d;  // an empty rule stands for nothing
  if (d >= 0) {
    std::vector<int32_t> marks;
    for (auto& n : nodes_) marks.push_back(n.mark);
    attachAtEnd(copy, d);
    for (size_t i = 0; i < marks.size(); ++i) nodes_[i].mark = marks[i];
  }
  int32_t last = copy;
  while (nodes_[last].alt != -1) last = nodes_[last].alt;
  // The copy brings its own alternatives; those that stood beside the reference are chained after
  // them.
  nodes_[last].alt = c;
  replaceReferences(a, copy);
  nodes_[copy].mark = 1;
  return copy;
}

bool GrammarGraph::process(bool silenceWord) {
  if (rules_.empty()) rules_.push_back(Rule{});
  auto deps = dependencies();
  if (!acyclic(deps)) return false;
  // Each round removes one referenced rule and may bring in the rules it refers to, so the
  // dependencies are worked out again. The loop ends because the rules have no cycle.
  while (!deps.empty() && deps.front().second == 0) {
    clearMarks();
    rules_[0].root = substitute(rules_[0].root, deps.front().first);
    deps = dependencies();
  }
  const int32_t root = rules_[0].root;
  // State 0 is the start and state 1 the end of the grammar, found under node -1. An empty root
  // makes the start final as well.
  states_ = {State{root, 0, root == -1}, State{-1, 0, true}};
  clearMarks();
  collectStates(root);
  words_.clear();
  // Added before the grammar's words so that it gets index 0, the word number createSymbols gives
  // its silence symbols.
  if (silenceWord) addWord("_SIL");
  clearMarks();
  collectWords(root);
  transitions_.clear();
  clearMarks();
  collectTransitions(root);
  linkTransitions();
  return true;
}

int32_t GrammarGraph::stateOf(int32_t node) const {
  for (size_t s = 0; s < states_.size(); ++s) {
    if (states_[s].node == node) return static_cast<int32_t>(s);
  }
  return -1;
}

// A state stands for a place between words and is known by the first node of the choice there, so
// paths meeting at the same next node share a state.
void GrammarGraph::collectStates(int32_t head) {
  for (int32_t n = head; n >= 0 && !nodes_[n].mark; n = nodes_[n].alt) {
    nodes_[n].mark = 1;
    if (stateOf(nodes_[n].next) < 0) states_.push_back(State{nodes_[n].next, 0, false});
    collectStates(nodes_[n].next);
  }
}

void GrammarGraph::collectWords(int32_t head) {
  for (int32_t n = head; n >= 0 && !nodes_[n].mark; n = nodes_[n].alt) {
    nodes_[n].mark = 1;
    if (!nodes_[n].name.empty()) addWord(nodes_[n].name);
    collectWords(nodes_[n].next);
  }
}

int32_t GrammarGraph::addWord(const std::string& name) {
  auto it = std::find(words_.begin(), words_.end(), name);
  if (it != words_.end()) return static_cast<int32_t>(it - words_.begin());
  words_.push_back(name);
  return static_cast<int32_t>(words_.size() - 1);
}

void GrammarGraph::addTransitionsFrom(int32_t state, int32_t n) {
  const Node& node = nodes_[n];
  if (!node.name.empty()) {
    int32_t word = addWord(node.name);
    // States are stored plus 1 and words plus 2; readers subtract the same amounts.
    transitions_.push_back(Transition{state + 1, stateOf(node.next) + 1, word + 2, 0});
  } else if (node.next == -1) {
    states_[state].final = true;
  } else {
    // A node without a name consumes no word, so the state takes over the transitions of whatever
    // follows it.
    for (int32_t m = node.next; m >= 0; m = nodes_[m].alt) addTransitionsFrom(state, m);
  }
}

void GrammarGraph::collectTransitions(int32_t head) {
  if (head < 0 || nodes_[head].mark) return;
  nodes_[head].mark = 1;
  int32_t state = std::max(stateOf(head), 0);
  for (int32_t n = head; n >= 0; n = nodes_[n].alt) {
    addTransitionsFrom(state, n);
    collectTransitions(nodes_[n].next);
  }
}

// Threads each state's transitions into a list, newest first, with indices plus 1 and 0 as the
// end. If transitions 1 and 3 leave a state, firstTransition is 3, its next is 1, and the next of
// 1 is 0.
void GrammarGraph::linkTransitions() {
  for (size_t s = 0; s < states_.size(); ++s) {
    int32_t previous = 0;
    for (size_t t = 0; t < transitions_.size(); ++t) {
      if (transitions_[t].from != static_cast<int32_t>(s) + 1) continue;
      transitions_[t].next = previous;
      previous = static_cast<int32_t>(t) + 1;
    }
    states_[s].firstTransition = previous;
  }
}

// Must run after linkTransitions, since it extends the finished lists: the copy keeps the old next
// and the original points to the copy. The bound is taken beforehand so that copies are not
// visited.
void GrammarGraph::duplicateTransitions(int32_t word, int32_t added) {
  const size_t existing = transitions_.size();
  for (size_t t = 0; t < existing; ++t) {
    if (transitions_[t].word != word + 2) continue;
    Transition copy = transitions_[t];
    copy.word = added + 2;
    transitions_.push_back(copy);
    transitions_[t].next = static_cast<int32_t>(transitions_.size());
  }
}
