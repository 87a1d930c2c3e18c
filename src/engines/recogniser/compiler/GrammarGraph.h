#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The grammar as a graph of nodes (built by the parser's actions), expanded into the sentence
// rule's network of states, words and transitions.
class GrammarGraph {
 public:
  struct Node {
    std::string name;  // empty for the node of an optional
    int32_t next = -1;
    int32_t alt = -1;
    int32_t mark = 0;
  };
  struct Rule {
    std::string name;
    int32_t root = -1;
  };
  struct State {
    int32_t node = -1;
    int32_t firstTransition = 0;  // 1-based, 0 = none
    bool final = false;
  };
  struct Transition {
    int32_t from = 0;  // 1-based states
    int32_t to = 0;
    int32_t word = 0;  // word index + 2
    int32_t next = 0;  // 1-based, 0 = end of the state's list
  };

  // Parser actions.
  int32_t createNode(const std::string& name, int32_t next, int32_t alt);
  void createRule(const std::string& name, int32_t root);
  void attachAtEnd(int32_t first, int32_t item);
  void appendAlternative(int32_t first, int32_t other);

  // Expands the first rule, then builds states, words (with "_SIL" first when `silenceWord`),
  // transitions and their lists. False when the rule references form a cycle.
  bool process(bool silenceWord);

  // Adds `name` unless present; returns its index.
  int32_t addWord(const std::string& name);
  // Adds a copy of every transition carrying word `word` (index) for word `added`, directly after it.
  void duplicateTransitions(int32_t word, int32_t added);

  const std::vector<State>& states() const { return states_; }
  const std::vector<Transition>& transitions() const { return transitions_; }
  const std::vector<std::string>& words() const { return words_; }

 private:
  void clearMarks();
  bool reaches(int32_t node, const std::string& name);
  std::vector<std::pair<int32_t, int32_t>> dependencies();
  static bool acyclic(std::vector<std::pair<int32_t, int32_t>> deps);
  int32_t substitute(int32_t node, int32_t rule);
  int32_t copyNet(int32_t node);
  void replaceReferences(int32_t from, int32_t to);
  int32_t stateOf(int32_t node) const;
  void collectStates(int32_t head);
  void collectWords(int32_t head);
  void collectTransitions(int32_t head);
  void addTransitionsFrom(int32_t state, int32_t node);
  void linkTransitions();

  std::vector<Node> nodes_;
  std::vector<Rule> rules_;
  std::vector<State> states_;
  std::vector<Transition> transitions_;
  std::vector<std::string> words_;
};
