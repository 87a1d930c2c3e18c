/*
 * Gives the leaves of our context trees mixtures built from the teacher's senones. Pooling walks
 * the (left, right) contexts of each phone state, finds the leaf each falls in and adds the
 * matching teacher senones to that leaf's tally. The tallies are scaled to shares, which forming
 * turns into codeword weights and then into a mixture set on the trainer. The trees must be grown
 * first, since leaf numbers index both the pooled result and the trainer's leaves.
 */
#include "amtrain/TeacherContextStates.h"

namespace amtrain {
namespace {

using Position = TeacherModel::Position;

// The teacher's phone of each of ours (-1 when the map has none).
std::vector<int> teacherPhones(const std::vector<std::string>& phoneNames, const TeacherModel& teacher,
                               const std::map<std::string, std::string>& phoneMap) {
  std::vector<int> out;
  for (const auto& name : phoneNames) {
    const auto found = phoneMap.find(name);
    out.push_back(found == phoneMap.end() ? -1 : teacher.phone(found->second));
  }
  return out;
}

// The teacher's senones of state k of its phone `base` in a context (teacher phones; -1 at a
// word's edge), each with its share of the context.
std::map<int, double> contextSenones(const TeacherModel& teacher, int base, int k, int left, int right) {
  // A negative side means a word edge: both sides negative is a one-phone word, only the left is a
  // word's first phone, only the right its last.
  const Position position = left < 0 ? (right < 0 ? Position::kSingle : Position::kBegin)
                                     : (right < 0 ? Position::kEnd : Position::kWithin);
  const auto triphones = teacher.triphones(base, left, right, position);
  // Context-independent senones are numbered in phone order, which loading the model checks, so
  // the number can be computed: with three states, base 5 and k 2 give 5 * 3 + 2 = 17.
  if (triphones.empty()) return {{base * TeacherModel::kStates + k, 1.0}};
  std::map<int, double> out;
  // Triphones can share a senone, so shares add up: of four triphones, three on one senone give it
  // 0.75 and the fourth gives its own 0.25.
  for (const auto* t : triphones) out[t->senones[k]] += 1.0 / static_cast<double>(triphones.size());
  return out;
}

// An empty map stays empty, as there is then no entry to divide by the zero total.
void normalise(std::map<int, double>& shares) {
  double total = 0;
  for (const auto& entry : shares) total += entry.second;
  for (auto& entry : shares) entry.second /= total;
}

}  // namespace

std::vector<std::map<int, double>> TeacherContextStates::pool(const ContextTrees& trees,
                                                              const std::vector<std::string>& phoneNames,
                                                              const TeacherModel& teacher,
                                                              const std::map<std::string, std::string>& phoneMap,
                                                              const std::vector<AcousticTrainer::ContextFrames>& frames) {
  const auto mapped = teacherPhones(phoneNames, teacher, phoneMap);
  // The word boundary is numbered one past our last phone, which is why the context loops below
  // run up to and including it.
  const int boundary = static_cast<int>(phoneNames.size());
  const auto leaves = static_cast<std::size_t>(trees.leafCount());
  std::vector<std::map<int, double>> counted(leaves);
  std::vector<std::map<int, double>> even(leaves);
  // a context phone of ours as the teacher's: -1 at the word boundary, -2 when the map lacks it
  auto side = [&](int p) {
    // The two negative codes must stay apart: -1 goes on to contextSenones as a word edge, while
    // -2 makes the loop skip the context.
    if (p == boundary) return -1;
    const int t = mapped[static_cast<std::size_t>(p)];
    return t >= 0 ? t : -2;
  };
  for (int phone = 0; phone < boundary; ++phone) {
    const int base = mapped[static_cast<std::size_t>(phone)];
    for (int k = 0; k < AcousticTrainer::kStates; ++k) {
      if (base < 0 || !trees.has(phone, k)) continue;
      const auto phoneState = static_cast<std::size_t>(phone * AcousticTrainer::kStates + k);
      for (int left = 0; left <= boundary; ++left) {
        for (int right = 0; right <= boundary; ++right) {
          if (side(left) == -2 || side(right) == -2) continue;
          const auto leaf = static_cast<std::size_t>(trees.leaf(phone, k, left, right));
          double count = 0;
          // A phone state beyond the end of the frame counts, or a context not found in them,
          // counts as zero frames and adds to the even tally only.
          if (phoneState < frames.size()) {
            const auto found = frames[phoneState].find({left, right});
            if (found != frames[phoneState].end()) count = found->second;
          }
          // A senone with share 0.75 in a context of 40 frames adds 30 to the counted tally and
          // 0.75 to the even one.
          for (const auto& [senone, share] : contextSenones(teacher, base, k, side(left), side(right))) {
            even[leaf][senone] += share;
            if (count > 0) counted[leaf][senone] += share * count;
          }
        }
      }
    }
  }
  for (std::size_t leaf = 0; leaf < leaves; ++leaf) {
    // The even tally is used only when no context of the leaf had frames. A leaf that no context
    // reached is empty in both and stays so.
    if (counted[leaf].empty()) counted[leaf] = std::move(even[leaf]);
    normalise(counted[leaf]);
  }
  return counted;
}

int TeacherContextStates::form(AcousticTrainer& trainer, const TeacherModel& teacher, const TeacherMapping& mapping,
                               const std::map<std::string, std::string>& phoneMap,
                               const std::vector<AcousticTrainer::ContextFrames>& frames, int components) {
  const auto& trees = trainer.contextTrees();
  const auto pooled = pool(trees, trainer.phoneNames(), teacher, phoneMap, frames);
  const auto mapped = teacherPhones(trainer.phoneNames(), teacher, phoneMap);
  int formed = 0;
  for (int leaf = 0; leaf < trees.leafCount(); ++leaf) {
    // A phone state is phone * kStates + k, so the division drops k and leaves our phone.
    const int base = mapped[static_cast<std::size_t>(trees.phoneStateOf(leaf) / AcousticTrainer::kStates)];
    const auto& shares = pooled[static_cast<std::size_t>(leaf)];
    // A leaf skipped here is not set on the trainer and is left out of the returned count.
    if (base < 0 || shares.empty()) continue;
    const auto weights = TeacherModelSet::weights(teacher, shares);
    trainer.setLeaf(leaf, TeacherModelSet::mixture(teacher, mapping, base, weights, components));
    ++formed;
  }
  return formed;
}

}  // namespace amtrain
