/*
 * Builds a tiny teacher model on disk, byte by byte, and checks what the loader reads back and how
 * the leaves of our context trees pool its senones. One triphone table feeds both the files
 * written and the answers expected, so a change to it has to be carried into the case lists of the
 * tests. Each test on the tiny model writes the four files to its own temporary folder first, then
 * loads them. The pooling test also grows trees from synthetic statistics, and its expected shares
 * follow from those frame counts. The last test reads the installed pocketsphinx model instead and
 * is skipped without it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "amtrain/AcousticTrainer.h"
#include "amtrain/ContextTrees.h"
#include "amtrain/TeacherContextStates.h"
#include "amtrain/TeacherModel.h"
#include "amtrain/TeacherModelSet.h"
#include "support/TempDir.h"

namespace teacher_context_states_test {

namespace fs = std::filesystem;
using amtrain::TeacherModel;
using Position = TeacherModel::Position;

class Bytes {
 public:
  // T sets the width of the field on disk, so callers spell out the type or cast to it; bytes go
  // out in the host's own order.
  template <typename T>
  Bytes& put(T v) {
    text_.append(reinterpret_cast<const char*>(&v), sizeof v);
    return *this;
  }
  Bytes& text(const std::string& s) {
    text_ += s;
    return *this;
  }
  // Pads with zeros to a multiple of four counted from the start of the buffer, so everything put
  // before it, the text header included, counts towards the boundary.
  Bytes& align() {
    while (text_.size() % 4 != 0) text_ += '\0';
    return *this;
  }
  void write(const fs::path& path) const { std::ofstream(path, std::ios::binary) << text_; }

 private:
  std::string text_;
};

// The teacher's phones of the tiny model: AA, B, K and SIL; senones 0-11 are theirs, state by state.
constexpr int kAA = 0, kB = 1, kK = 2, kSil = 3;
constexpr int kStreams = 2, kCodewords = 4;

// The three phones are indices into the teacher's phone list, and there is one senone for each
// state.
struct TinyTriphone {
  int base, left, right;
  Position position;
  std::int16_t senones[3];
};

// Triphones of AA (a PTM model's triphones share their base phone's codebooks).
const std::vector<TinyTriphone>& tinyTriphones() {
  // The first senones (12, 15, 18, 19, 20, 21) all differ, so a test can tell a triphone by its
  // first state alone; the later states share senones on purpose. Being static, the table outlives
  // the reference handed out.
  static const std::vector<TinyTriphone> triphones = {
      {kAA, kB, kK, Position::kWithin, {12, 13, 14}},  {kAA, kK, kB, Position::kWithin, {15, 16, 17}},
      {kAA, kSil, kK, Position::kBegin, {18, 13, 14}}, {kAA, kB, kK, Position::kBegin, {19, 16, 17}},
      {kAA, kB, kB, Position::kBegin, {20, 13, 14}},   {kAA, kSil, kK, Position::kEnd, {21, 13, 14}},
  };
  return triphones;
}
// Twelve context-independent senones (4 phones of 3 states) and ten more, 12 to 21, for the
// triphones.
constexpr int kSenones = 22;

// The tiny teacher's folder: mdef, means, variances and sendump as the installed model has them.
void writeTinyTeacher(const fs::path& folder) {
  // The order has to match kAA, kB, kK and kSil, which are used as indices into this list.
  const std::vector<std::string> names = {"AA", "B", "K", "SIL"};
  const auto& triphones = tinyTriphones();
  const int phones = static_cast<int>(names.size() + triphones.size());
  Bytes mdef;
  mdef.text("BMDF\nBEGIN FILE FORMAT DESCRIPTION\n(the layout)\nEND FILE FORMAT DESCRIPTION\n").align();
  // With six triphones this says 4 base phones, 10 phones in all, 3 states, 12 context-independent
  // senones and 22 senones; the last number is the index of silence.
  for (int v : {4, phones, 3, 12, kSenones, 4, phones, 3, 0, kSil}) mdef.put<std::int32_t>(v);
  for (const auto& n : names) mdef.text(n).put('\0');
  mdef.align();
  for (int p = 0; p < phones; ++p) {
    // Phone p uses row p of the senone table written below, so both must list base phones first
    // and then the triphones in table order.
    mdef.put<std::int32_t>(p).put<std::int32_t>(0);
    if (p < 4) {
      // Base phones have no context: four zero bytes stand where a triphone has its four
      // attributes, which keeps every record at 12 bytes.
      mdef.put<std::int32_t>(0);
      continue;
    }
    const auto& t = triphones[static_cast<std::size_t>(p - 4)];
    for (int a : {static_cast<int>(t.position), t.base, t.left, t.right}) mdef.put(static_cast<std::int8_t>(a));
  }
  // 10 phones of 3 states make 30 entries, which the next two loops supply as 12 and 18.
  mdef.put<std::int32_t>(phones * 3);
  for (int p = 0; p < 4; ++p) {
    for (int k = 0; k < 3; ++k) mdef.put(static_cast<std::int16_t>(p * 3 + k));
  }
  for (const auto& t : triphones) {
    for (auto s : t.senones) mdef.put(s);
  }
  mdef.write(folder / "mdef");
  for (const char* file : {"means", "variances"}) {
    Bytes g;
    g.text("s3\nendhdr\n").put<std::int32_t>(0x11223344).put<std::int32_t>(4).put<std::int32_t>(kStreams);
    // 4 phones x 2 streams x 4 codewords x 13 coefficients = 416 floats; the count in the header
    // must equal the number written.
    const int values = 4 * kStreams * kCodewords * 13;
    g.put<std::int32_t>(kCodewords).put<std::int32_t>(13).put<std::int32_t>(13).put<std::int32_t>(values);
    // Values run from 1 to 7, never zero or negative, so the same bytes serve as variances too.
    for (int i = 0; i < values; ++i) g.put(1.0f + static_cast<float>(i % 7));
    g.write(folder / file);
  }
  Bytes sendump;
  // The 4 is the length of "tiny" and must change with it.
  sendump.put<std::int32_t>(4).text("tiny").put<std::int32_t>(0);
  sendump.put<std::int32_t>(kCodewords).put<std::int32_t>(kSenones);
  std::mt19937 random(3);
  for (int i = 0; i < kStreams * kCodewords * kSenones; ++i) sendump.put(static_cast<std::uint8_t>(random() % 60));
  sendump.write(folder / "sendump");
}

// Frames of our phone "aa" (state 0) in three contexts inside words and one at a word's start:
// after "k" it sounds apart, so the first split of its tree separates that context.
std::vector<amtrain::ContextTrees::ContextStatistics> tinyStatistics(int b, int k, int boundary) {
  // Indexed by phone and state, three states to a phone; only entry 0 gets frames, the others stay
  // empty.
  std::vector<amtrain::ContextTrees::ContextStatistics> statistics(4 * 3);
  std::mt19937 random(7);
  std::normal_distribution<double> spread(0.0, 300.0);
  // Each entry is {left, right}, then {frames, mean of the first coefficient}. The mean of 6000
  // lies twenty deviations from 0, so the split does not hang on the random draws.
  const std::vector<std::pair<std::pair<int, int>, std::pair<int, double>>> contexts = {
      {{b, k}, {100, 0.0}}, {{k, b}, {100, 6000.0}}, {{b, b}, {50, 0.0}}, {{boundary, k}, {100, 100.0}}};
  for (const auto& [context, frames] : contexts) {
    for (int i = 0; i < frames.first; ++i) {
      const std::int16_t x[2] = {static_cast<std::int16_t>(frames.second + spread(random)),
                                 static_cast<std::int16_t>(spread(random))};
      statistics[0][context].add(x, 2);
    }
  }
  return statistics;
}

TEST(TeacherContextStatesTest, ReadsATinyTeachersTriphonesAndSenones) {
  TempDir folder("teacher-context");
  writeTinyTeacher(folder.path());
  const auto teacher = TeacherModel::load(folder.path().string());
  EXPECT_EQ(teacher.senoneCount(), kSenones);
  ASSERT_EQ(teacher.triphones().size(), tinyTriphones().size());
  struct Case {
    int left, right;
    Position position;
    std::vector<int> firstSenones;
  };
  // A -1 matches any phone on that side: {-1, kK, kBegin} finds the triphones after SIL and after
  // B, whose first senones are 18 and 19.
  const std::vector<Case> cases = {
      {kB, kK, Position::kWithin, {12}},      {kK, kB, Position::kWithin, {15}},
      {kK, kK, Position::kWithin, {}},        {-1, kK, Position::kBegin, {18, 19}},
      {kB, -1, Position::kBegin, {19, 20}},   {-1, -1, Position::kBegin, {18, 19, 20}},
      {-1, -1, Position::kEnd, {21}},         {-1, -1, Position::kSingle, {}},
  };
  for (const auto& c : cases) {
    std::vector<int> found;
    for (const auto* t : teacher.triphones(kAA, c.left, c.right, c.position)) found.push_back(t->senones[0]);
    // Sorted so that the comparison does not depend on the order the lookup returns.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.firstSenones) << c.left << " " << c.right << " " << static_cast<int>(c.position);
  }
  for (int senone : {0, 14, kSenones - 1}) {
    for (int s = 0; s < kStreams; ++s) {
      double total = 0;
      for (int c = 0; c < kCodewords; ++c) total += teacher.senoneWeight(senone, s, c);
      EXPECT_NEAR(total, 1.0, 1e-12);
    }
  }
  // A phone's own weight is that of its context-independent senone, phone * 3 + state: 7 for state
  // 1 of K.
  EXPECT_EQ(teacher.weight(kK, 1, 0, 2), teacher.senoneWeight(kK * 3 + 1, 0, 2));
}

TEST(TeacherContextStatesTest, ALeafPoolsTheSenonesOfExactlyItsContextsByTheirFrames) {
  TempDir folder("teacher-context");
  writeTinyTeacher(folder.path());
  const auto teacher = TeacherModel::load(folder.path().string());
  const std::vector<std::string> ours = {"aa", "b", "k", "fil"};
  const std::map<std::string, std::string> phoneMap = {{"aa", "AA"}, {"b", "B"}, {"k", "K"}};
  // The boundary index is one past our last phone, so it cannot be mistaken for a real neighbour.
  const int b = 1, k = 2, boundary = 4;
  const auto statistics = tinyStatistics(b, k, boundary);
  amtrain::ContextTrees trees(ours, 3);
  trees.grow(statistics, 2, 40, {1e4, 1e4});
  ASSERT_EQ(trees.leafCount(), 2);
  // The shares expected below hold only for this exact split, hence the assertions on all four
  // contexts before pooling.
  const int apart = trees.leaf(0, 0, k, b);
  const int rest = trees.leaf(0, 0, b, k);
  ASSERT_NE(apart, rest);
  ASSERT_EQ(trees.leaf(0, 0, b, b), rest);
  ASSERT_EQ(trees.leaf(0, 0, boundary, k), rest);
  std::vector<amtrain::AcousticTrainer::ContextFrames> frames(statistics.size());
  for (std::size_t s = 0; s < statistics.size(); ++s) {
    for (const auto& [context, st] : statistics[s]) frames[s][context] = st.count;
  }
  const auto pooled = amtrain::TeacherContextStates::pool(trees, ours, teacher, phoneMap, frames);
  ASSERT_EQ(pooled.size(), 2u);
  // "aa" after "k" before "b": the one triphone's senone. The rest by frames: inside words b_k
  // (100 frames) and b_b, which the teacher lacks (its context-independent senone, 50); at the
  // word's start before "k" (100) the two word-begin triphones with any left phone, half each.
  EXPECT_EQ(pooled[static_cast<std::size_t>(apart)], (std::map<int, double>{{15, 1.0}}));
  // Out of 250 frames: 100 / 250 = 0.4 for senone 12, 50 / 250 = 0.2 for senone 0, and 100 / 250
  // halved between 18 and 19.
  const std::map<int, double> expected = {{12, 0.4}, {0, 0.2}, {18, 0.2}, {19, 0.2}};
  const auto& got = pooled[static_cast<std::size_t>(rest)];
  // Equal sizes together with every expected senone being present rule out any extra one.
  ASSERT_EQ(got.size(), expected.size());
  for (const auto& [senone, share] : expected) {
    ASSERT_EQ(got.count(senone), 1u) << senone;
    EXPECT_NEAR(got.at(senone), share, 1e-12) << senone;
  }
  const auto weights = amtrain::TeacherModelSet::weights(teacher, got);
  for (int s = 0; s < kStreams; ++s) {
    for (int c = 0; c < kCodewords; ++c) {
      double want = 0;
      for (const auto& [senone, share] : expected) want += share * teacher.senoneWeight(senone, s, c);
      EXPECT_NEAR(weights[static_cast<std::size_t>(s)][static_cast<std::size_t>(c)], want, 1e-12);
    }
  }
  // Without frame counts every context of a leaf counts evenly, unseen ones too: the leaf after
  // "k" then holds more than its one triphone, and each leaf's shares still sum to one.
  const auto even = amtrain::TeacherContextStates::pool(trees, ours, teacher, phoneMap, {});
  for (const auto& leaf : even) {
    double total = 0;
    for (const auto& entry : leaf) total += entry.second;
    EXPECT_NEAR(total, 1.0, 1e-12);
  }
  EXPECT_GT(even[static_cast<std::size_t>(apart)].size(), 1u);
  EXPECT_EQ(even[static_cast<std::size_t>(apart)].count(15), 1u);
}

TEST(TeacherContextStatesTest, TheInstalledModelsTriphonesAreFound) {
  const std::string folder = "/usr/share/pocketsphinx/model/en-us/en-us";
  if (!fs::exists(folder + "/mdef")) GTEST_SKIP() << "pocketsphinx-en-us is not installed";
  const auto model = TeacherModel::load(folder);
  EXPECT_EQ(model.senoneCount(), 5126);
  EXPECT_EQ(model.triphones().size(), 137053u);
  // Senones below this number belong to the base phones, so no triphone may point there.
  const int ci = static_cast<int>(model.phones().size()) * TeacherModel::kStates;
  for (const auto& t : model.triphones()) {
    for (int s : t.senones) ASSERT_TRUE(s >= ci && s < model.senoneCount()) << s;
  }
  const auto within = model.triphones(model.phone("AE"), model.phone("HH"), model.phone("NG"), Position::kWithin);
  // Has to stop the test on failure, since the next line reads the first element.
  ASSERT_EQ(within.size(), 1u);
  EXPECT_EQ(std::vector<int>(within[0]->senones, within[0]->senones + 3), (std::vector<int>{252, 310, 325}));
  // a word-initial T before R follows any phone of the word before, silence among them
  const auto begin = model.triphones(model.phone("T"), -1, model.phone("R"), Position::kBegin);
  EXPECT_EQ(begin.size(), 40u);
  EXPECT_TRUE(std::any_of(begin.begin(), begin.end(), [&](const auto* t) { return t->left == model.phone("SIL"); }));
}

}  // namespace teacher_context_states_test
