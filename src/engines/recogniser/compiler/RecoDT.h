#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engines/recogniser/compiler/UninitialisedVector.h"

// Letter-to-sound rules: one decision tree per letter predicts the phones of a spelling.
//
// Files of the language folder: "cAttValue.txt" (letters and the four phone classes, numbered in
// file order), "onewphone.list" (tree outputs: a name and a class per line; "_" inside a name
// separates two phones, "_" alone is silent) and one "<LETTER>.olmdtpm" tree per letter.
class RecoDT {
 public:
  static constexpr int kAttributeCount = 12;
  static constexpr int kClassCount = 4;

  // Reads "cAttValue.txt" and "onewphone.list", and with preload every tree file.
  // Returns 0, 3 on bad content (or a missing/short tree file), 4 when a list file is missing.
  int create(const std::string& languageFolder, bool preload);
  // Predicts the phone names of the first blank-delimited token of `word`, blank-separated.
  // Returns 0, 1 when a tree search fails, 2 when the text would exceed `capacity`.
  int pron(const std::string& word, std::string& out, size_t capacity) const;

  // "A.olmdtpm", and "up", "dash", "dot", "down" for ', -, . and _.
  static std::string treeFileName(unsigned char letter);
  static const std::array<const char*, kClassCount>& classNames();

 private:
  struct Tree {
    bool loaded = false;
    std::vector<uint8_t> valueCounts;
    KeptVector<uint8_t> data;
  };
  struct Output {
    std::string name;
    int classValue = 0;
  };
  int readAttributes(const std::string& folder);
  int readOutputs(const std::string& folder);
  int loadTree(const std::string& folder, unsigned char letter);
  int search(const Tree& tree, const std::array<int, kAttributeCount>& context) const;
  int searchNode(const Tree& tree, size_t pos, size_t end, int attribute,
                 const std::array<int, kAttributeCount>& context) const;
  int leafList(const Tree& tree, size_t pos, size_t end, int attribute,
               const std::array<int, kAttributeCount>& context) const;
  int valueCount(const Tree& tree, int attribute) const;

  std::array<uint8_t, 256> attributeOfByte_{};
  std::array<int, kClassCount> classValue_{};
  int tokenCount_ = 0;
  std::vector<Output> outputs_;
  std::array<Tree, 256> trees_;
};
