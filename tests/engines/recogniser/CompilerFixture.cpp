/*
 * Builds a tiny language and a matching set of acoustic models in memory, then writes both to
 * disk. A test can take tinyLanguage, pass its phone count to tinyModels and hand both results to
 * writeLanguage; readWords later reads a compiled file back as numbers. Model values follow simple
 * index formulas, so a test can work them out again. The phone order ties the two halves together:
 * tinyModels gives the last phone the large filler density, and tinyLanguage lists fil last.
 */
#include "CompilerFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace compiler_test {
namespace {
using Node = LetterTreeWriter::Node;
using Case = LetterTreeWriter::Case;

constexpr int kDim = 4;
constexpr int kStatic = 2;
constexpr int kFillerComponents = 41;

// The position in l.outputs is the output's number, so in the tiny language _ is 0, a is 1 and k_s
// is 15. An unknown name throws, so a misspelt phone in a tree cannot pass for output 0.
uint8_t outputOf(const LanguageWriter& l, const std::string& name) {
  for (size_t i = 0; i < l.outputs.size(); ++i) {
    if (l.outputs[i].name == name) return static_cast<uint8_t>(i);
  }
  throw std::logic_error(name);
}

std::vector<uint8_t> values(const LanguageWriter& l, const std::string& letters) {
  std::vector<uint8_t> v;
  for (char c : letters) v.push_back(static_cast<uint8_t>(l.letterValue(c)));
  return v;
}
}  // namespace

LanguageWriter tinyLanguage() {
  LanguageWriter l;
  l.letters = "ABDEFHIKLORSWX'_";
  l.phones = {"a", "b", "d", "e", "f", "h", "i", "k", "l", "o", "r", "s", "sh", "w", "fil"};
  // Output 0 is the silent one, which is why the inner node of E, with default 0, says nothing.
  // fil gets no output below, so no letter tree here can yield it and the word _FILL has to name
  // it.
  l.outputs.push_back({"_", "NO_ATTRIBUTE"});
  for (const auto& p : l.phones) {
    // The O tree turns on these classes: FOX becomes f a k s because f is UNVOICED, while ROW
    // keeps its o.
    if (p != "fil") l.outputs.push_back({p, p == "s" || p == "k" || p == "f" ? "UNVOICED" : "VOICED"});
  }
  l.outputs.push_back({"k_s", "UNVOICED"});
  const uint8_t edge = static_cast<uint8_t>(l.classValue("NO_ATTRIBUTE"));
  const uint8_t unvoiced = static_cast<uint8_t>(l.classValue("UNVOICED"));
  // outputOf searches l.outputs, so the list must be complete before the first tree is built.
  auto plain = [&](char letter, const std::string& phone) {
    l.trees[letter] = Node{4, {}, outputOf(l, phone)};
  };
  for (char c : std::string("ABDFIKLRW")) plain(c, std::string(1, static_cast<char>(c + 32)));
  plain('\'', "_");
  plain('_', "_");
  plain('X', "k_s");
  // E: silent at the end of a word of more than two letters, "i" before A..D (a range).
  l.trees['E'] = Node{4, {Case{{edge}, 0, std::make_shared<Node>(Node{2, {Case{{edge}, outputOf(l, "e"), nullptr}}, 0})},
                          Case{values(l, "ABD"), outputOf(l, "i"), nullptr}},
                      outputOf(l, "e")};
  // H: silent after S; "h" otherwise.
  l.trees['H'] = Node{3, {Case{values(l, "S"), outputOf(l, "_"), nullptr}}, outputOf(l, "h")};
  // S: "sh" before H, "s" otherwise; doubled S is silent (a further leaf on the letter before).
  l.trees['S'] = Node{4, {Case{values(l, "H"), outputOf(l, "sh"), nullptr},
                          Case{[&] { auto v = values(l, "ABDEFIKLORWX'_"); v.push_back(edge); return v; }(), 0,
                               std::make_shared<Node>(Node{3, {Case{values(l, "S"), 0, nullptr}}, outputOf(l, "s")})}},
                      outputOf(l, "s")};
  // O: "a" after an unvoiced output (class history), "o" otherwise.
  l.trees['O'] = Node{11, {Case{{unvoiced}, outputOf(l, "a"), nullptr}}, outputOf(l, "o")};
  // Words sharing prefixes; their edits against the prediction are checked by the tests.
  auto word = [&](const std::string& spelling, const std::string& phones) {
    LanguageWriter::Word w{spelling, {}};
    std::istringstream in(phones);
    for (std::string p; in >> p;) w.phones.push_back(p);
    l.words.push_back(w);
  };
  word("_FILL", "fil");
  // The trees spell HELLO as h e l l o, so this entry drops one l. HELLOS also changes e to a, and
  // HELD loses its final d.
  word("HELLO", "h e l o");
  word("HELLOS", "h a l o s");
  word("HELD", "h e l");
  word("BREAD", "b r e d");        // delete inside
  // E before D gives i, so the trees say b i d: the first two entries replace the vowel, and the
  // third also appends s.
  word("BED", "b e d");
  word("BED", "b a d");
  word("BED", "b e d s");
  // The trees already give w o r l d and w o r l d s, so these two entries match the prediction.
  word("WORLD", "w o r l d");
  word("WORLDS", "w o r l d s");
  word("ODD", "a d");
  word("ROW", "r o w");
  word("ROWS", "r o w sh");
  word("OW", "d a w");
  word("AX", "a k s i");
  word("O", "o");
  return l;
}

std::vector<int32_t> treeLeaves(size_t phoneCount, const ModelOptions& o, int32_t p, int32_t s,
                                int32_t k) {
  // With 2 sets and 2 emitting states, p = 1, s = 0, k = 1 gives ((1 * 2 + 0) * 2 + 1) * 3 = 15,
  // so the leaves are 15, 16 and 17. The densities of tinyModels are counted in the same order, so
  // the two must change together.
  const int32_t base = ((p * o.sets + s) * o.emitting + k) * 3;
  (void)phoneCount;
  return {base, base + 1, base + 2};
}

ModelSetWriter::Description tinyModels(size_t phones, const ModelOptions& o) {
  ModelSetWriter::Description d;
  d.config = ModelSet::Config{kDim, kStatic, o.byteMeans, o.byteVariances, o.addBias, o.sets,
                              o.perSetTransitions, o.pdfType, o.packedCount};
  const int n = o.emitting + 1;
  auto record = [](int states, int16_t seed) {
    // The state count takes the place of the first matrix entry, so a record is states * states
    // words long: 3 states and seed 1 give 3, 9, 8 and so on down to 2.
    std::vector<int16_t> r{static_cast<int16_t>(states)};
    for (int i = 1; i < states * states; ++i) r.push_back(static_cast<int16_t>(seed * 10 - i));
    return r;
  };
  const size_t records = o.perSetTransitions ? phones * o.sets : phones;
  for (size_t r = 0; r < records; ++r) d.transitions.push_back(record(n, static_cast<int16_t>(r)));
  // Pushed last, so its index equals records, the second value of d.silence.
  d.transitions.push_back(record(2, 99));  // silence: one emitting state
  // Densities: monophone numbering (phone, set, state), or three tree leaves per state.
  const size_t perState = o.trees ? 3 : 1;
  const size_t count = phones * o.sets * o.emitting * perState + 1;  // + silence
  const int meanCount = 64, varianceCount = 5;
  d.weightRow = kFillerComponents;
  for (int row = 0; row < kFillerComponents; ++row) {
    for (int c = 0; c < kFillerComponents; ++c) d.weights.push_back(static_cast<int16_t>(-row * 3 - c));
  }
  for (size_t i = 0; i < count; ++i) {
    // The division recovers the phone from the density number: 15 phones, 2 sets, 2 emitting
    // states and no trees make 61 densities, of which 56 to 59 are the filler's and 60 is silence.
    const bool filler = i / (o.sets * o.emitting * perState) == phones - 1 && i + 1 < count;
    const int components = filler ? kFillerComponents : 1 + static_cast<int>(i % 2);
    // Row r of the weights serves densities of r + 1 components, hence a square table of 41 rows.
    const int row = components - 1;
    std::vector<int16_t> r;
    // The count sits in the low byte and the row in the high one: 41 components give 40 * 256 + 41
    // = 10281, which still fits a signed 16-bit value.
    if (o.packedCount) r.push_back(static_cast<int16_t>(components | (row << 8)));
    else r.push_back(static_cast<int16_t>(components));
    if (o.pdfType == 1 && !o.packedCount) r.push_back(static_cast<int16_t>(row));
    for (int c = 0; c < components; ++c) {
      // Type 0 keeps the weight beside each component: unpacked density 1 is 2, then -1, 3, 1,
      // then -11, 4, 2.
      if (o.pdfType == 0) r.push_back(static_cast<int16_t>(-10 * c - static_cast<int>(i)));
      r.push_back(static_cast<int16_t>((i * 3 + c) % meanCount));
      r.push_back(static_cast<int16_t>((i + c) % varianceCount));
    }
    d.densities.push_back(r);
  }
  d.silence = {static_cast<int16_t>(count - 1), static_cast<int16_t>(records)};
  for (int m = 0; m < meanCount; ++m) {
    std::vector<int16_t> v;
    for (int j = 0; j < kDim; ++j) {
      int value = ((m * 97 + j * 31) % 2001) - 1000;
      // value runs from -1000 to 1000, so dividing by 8 keeps it within -125 to 125, the range of
      // a signed byte.
      v.push_back(static_cast<int16_t>(o.byteMeans ? value / 8 : value * (j + 1)));
    }
    d.means.push_back(v);
  }
  for (int m = 0; m < varianceCount; ++m) {
    std::vector<int16_t> v;
    for (int j = 0; j < kDim; ++j) v.push_back(static_cast<int16_t>(o.byteVariances ? 10 + m + j : 100 * (m + 1) + j));
    d.variances.push_back(v);
    d.gconsts.push_back(static_cast<int16_t>(-7 * m));
  }
  if (o.byteMeans || o.byteVariances) d.scales = {1, 2, 3, 4, 0, 1, 2, 3};
  if (o.trees) {
    d.questions = {{0, 3}, {static_cast<uint8_t>(0x80 | 1), static_cast<uint8_t>(0x80 | 9)}};
    std::vector<int32_t> table(phones * o.sets, 0);
    for (size_t ps = 0; ps < phones * o.sets; ++ps) {
      // The first phones * sets entries are offsets into this same table, each pointing at a block
      // of state count, tree offsets and padding. With 30 such entries and 2 emitting states a
      // block takes 4, so the first two offsets are 30 and 34.
      table[ps] = static_cast<int32_t>(table.size());
      table.push_back(o.emitting);
      for (int k = 0; k < o.emitting; ++k) {
        table.push_back(static_cast<int32_t>(d.treeData.size()));
        auto leaves = treeLeaves(phones, o, static_cast<int32_t>(ps / o.sets), static_cast<int32_t>(ps % o.sets), k);
        // right context in {1, 9}? then (left in {0, 3}? leaf 0 : leaf 1) else leaf 2
        for (int32_t v : {1, 0, leaves[0] | 0x8000, leaves[1] | 0x8000, leaves[2] | 0x8000}) {
          // The top bit tells a leaf from a question number, so density numbers must stay below
          // 32768.
          d.treeData.push_back(static_cast<int16_t>(v));
        }
      }
      table.push_back(0);  // padding between tables
    }
    d.treeTable = table;
  }
  d.centroidLength = kDim;
  d.centroids = {{0, 0, 0, 0}, {100, -100, 50, -50}, {-300, 300, -200, 200}};
  for (int m = 0; m < meanCount; ++m) d.classes.push_back(static_cast<int16_t>(m % 3));
  if (o.quantisedMeans) {
    d.quantisedMeans = true;
    d.codebookSize = o.codebookSize;
    for (int j = 0; j < kDim; ++j) {
      for (int c = 0; c < o.codebookSize; ++c) d.errors.push_back(static_cast<int16_t>((c - o.codebookSize / 2) * (j + 1)));
    }
    for (int m = 0; m < meanCount; ++m) {
      for (int j = 0; j < kDim; ++j) d.codes.push_back(static_cast<uint8_t>((m * 5 + j * 3) % o.codebookSize));
    }
  }
  return d;
}

// The ASSERT macros need a void function and leave only this one when they fail, so the caller
// still runs on.
void writeLanguage(const fs::path& data, const LanguageWriter& language,
                   const ModelSetWriter::Description& models) {
  const fs::path folder = data / "Lang";
  fs::create_directories(folder / "Dict");
  fs::create_directories(folder / "Models");
  std::string error;
  ASSERT_TRUE(language.write(folder.string(), error)) << error;
  ASSERT_TRUE(ModelSetWriter::write((folder / "Models").string(), models));
}

// Bytes are joined by hand, so the result does not depend on the host's byte order. A missing file
// gives an empty vector, and an odd last byte is dropped.
std::vector<int16_t> readWords(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<int16_t> out;
  unsigned char b[2];
  while (in.read(reinterpret_cast<char*>(b), 2)) out.push_back(static_cast<int16_t>(b[0] | (b[1] << 8)));
  return out;
}

}  // namespace compiler_test
