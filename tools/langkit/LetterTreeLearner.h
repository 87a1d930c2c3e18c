#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engines/recogniser/compiler/LetterTreeWriter.h"

// Grows the letter-to-sound tree of one letter from examples: each example is the context of one
// occurrence of the letter (the four letters before and the four after, and the classes of the
// four outputs before, as attribute values) and the output an alignment gave it there. A node asks
// the attribute whose answer lowers the uncertainty of the output most (information gain, a
// little less for farther neighbours), one child per value seen; growth stops
// when the outputs agree or no question helps. Examples set apart for checking prune the tree: a
// question whose children give fewer of them the right output than its own answer is dropped
// (reduced-error pruning). A subtree too large for the tree file's child
// size is grown again with more examples asked of every leaf until it fits.
class LetterTreeLearner {
 public:
  struct Example {
    std::array<uint8_t, 12> context;  // letters at -4..-1, then +1..+4, classes of outputs -4..-1
    uint8_t output = 0;
    bool checking = false;  // judges the questions instead of choosing them
  };

  // `valueCounts`: the value count of every attribute (as written into the tree file).
  explicit LetterTreeLearner(std::vector<uint8_t> valueCounts);

  LetterTreeWriter::Node learn(const std::vector<Example>& examples) const;

 private:
  using Indexes = std::vector<uint32_t>;

  // `checkedRight`: how many of the `check` examples the grown node gives the right output.
  LetterTreeWriter::Node grow(const std::vector<Example>& examples, const Indexes& subset,
                              const Indexes& check, size_t minimum, bool fitted, size_t& checkedRight) const;
  static size_t rightAmong(const std::vector<Example>& examples, const Indexes& subset, uint8_t output);
  int bestQuestion(const std::vector<Example>& examples, const Indexes& subset) const;
  uint8_t majority(const std::vector<Example>& examples, const Indexes& subset, bool& agreed) const;

  std::vector<uint8_t> valueCounts_;
};
