#pragma once
#include <cstdint>
#include <memory>
#include <vector>

// Encodes the letter-to-sound tree of one letter in the ".olmdtpm" layout read by RecoDT.
//
// A node asks one context attribute (0..3 letters before, 4..7 letters after, 8..11 classes of
// the previous outputs) and maps sets of its values to an output number or to a further node;
// any other value gives the fallback output.
class LetterTreeWriter {
 public:
  struct Node;
  struct Case {
    std::vector<uint8_t> values;  // attribute values
    uint8_t output = 0;
    std::shared_ptr<Node> next;  // asked instead of giving `output` when set
  };
  struct Node {
    int attribute = 0;
    std::vector<Case> cases;
    uint8_t fallback = 0;
  };

  // The whole tree file: size, the value count of each attribute, the tree data.
  // False when a part is too large for the layout. The root may exceed a child's size (the
  // search reads it to the end of the file); its size field then holds the largest a child can.
  // Whether `node` fits the place of a child in a branch (its encoded size).
  static bool fitsChild(const Node& node, const std::vector<uint8_t>& valueCounts);
  static bool encode(const Node& root, const std::vector<uint8_t>& valueCounts,
                     std::vector<uint8_t>& file);

 private:
  static bool encodeNode(const Node& node, int askedAttribute, const std::vector<uint8_t>& counts,
                         std::vector<uint8_t>& out);
  static bool leafList(const Node& node, std::vector<uint8_t>& out);
  static void valueBytes(std::vector<uint8_t> values, std::vector<uint8_t>& out);
};
