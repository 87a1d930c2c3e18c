/*
 * Turns trained acoustic model sets into the integer JSON model set the recogniser loads, and
 * writes it with a language description that names it. Writer first converts each used state to a
 * density, filling the shared mean and variance lists, then numbers the densities phone by phone
 * or through the context trees, and last assembles the document. That order matters: the filler
 * reuses components already converted, and the silence and the tree leaves are looked up by
 * numbers given during placing. Phone names, transitions and trees come from the first set, so the
 * sets must agree on them.
 */
#include "amtrain/ModelSetExport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <stdexcept>

namespace amtrain {
namespace {

constexpr int kMinFillerComponents = 41;  // the search treats a density of more than 40 as the filler
// As a transition row this gives round(64 ln 0.9) = -7 for staying and round(64 ln 0.1) = -147 for
// leaving.
constexpr double kFillerStay = 0.9;

// Logs are stored in steps of 1/64: a probability of 0.5 has ln -0.693 and becomes -44.
int q6(double naturalLog) { return static_cast<int>(std::clamp(std::lround(64.0 * naturalLog), -32767L, 32767L)); }

nlohmann::ordered_json logOrNull(double naturalLog) { return q6(naturalLog); }

// A left-to-right record of n - 1 emitting states with the given self-loop log-probabilities.
nlohmann::ordered_json transition(const std::vector<double>& selfLoops) {
  // The first row is the entry, one column shorter than the others because it cannot lead straight
  // to the exit. Three self-loops give [0, null, null], then [stay, next, null, null], [null,
  // stay, next, null] and [null, null, stay, next], the last column being the exit. Null marks a
  // transition that does not exist.
  const std::size_t emitting = selfLoops.size();
  nlohmann::ordered_json record = nlohmann::ordered_json::array();
  nlohmann::ordered_json entry = nlohmann::ordered_json::array();
  for (std::size_t j = 0; j < emitting; ++j) entry.push_back(j == 0 ? nlohmann::ordered_json(0) : nullptr);
  record.push_back(entry);
  for (std::size_t i = 0; i < emitting; ++i) {
    nlohmann::ordered_json row = nlohmann::ordered_json::array();
    for (std::size_t j = 0; j <= emitting; ++j) {
      if (j == i) {
        row.push_back(logOrNull(selfLoops[i]));
      } else if (j == i + 1) {
        // Leaving takes what the self-loop leaves over. The floor of 1e-6, stored as -884, keeps
        // the logarithm finite when a self-loop probability reaches 1.
        row.push_back(logOrNull(std::log(std::max(1e-6, 1.0 - std::exp(selfLoops[i])))));
      } else {
        row.push_back(nullptr);
      }
    }
    record.push_back(row);
  }
  return record;
}

// Good for one build(), since the lists grow as it runs. It holds references, so the sets and the
// calibration must outlive it.
class Writer {
 public:
  Writer(const std::vector<AcousticTrainer>& sets, const Calibration& calibration) : sets_(sets), c_(calibration) {}

  nlohmann::ordered_json build() {
    const AcousticTrainer& first = sets_.front();
    const int phones = static_cast<int>(first.phoneNames().size());
    nlohmann::ordered_json transitions = nlohmann::ordered_json::array();
    for (int p = 0; p < phones; ++p) transitions.push_back(transition(selfLoops(p)));
    // The silence record follows the phones' records, so its index equals the number of phones,
    // which is what "transition" under "silence" refers to below.
    transitions.push_back(transition(selfLoops(first.silenceModel())));
    for (const auto& set : sets_) {
      std::map<int, nlohmann::ordered_json> own;
      for (int st = 0; st < set.stateCount(); ++st) {
        // The filler phone's own states are left out because its density is pooled from other
        // states. Calling density() here also appends to means_ and variances_, so both lists are
        // complete after this loop.
        if (set.inUse(st) && st / AcousticTrainer::kStates != first.fillerPhone()) own[st] = density(set.stateAt(st));
      }
      states_.push_back(std::move(own));
    }
    nlohmann::ordered_json out;
    out["config"] = {{"dim", first.dim()}, {"static-count", first.dim() / 2}, {"sets", sets_.size()}};
    out["transitions"] = transitions;
    densities_ = nlohmann::ordered_json::array();
    numbers_.assign(sets_.size(), {});
    // Must run before the silence lookup and before densities_ is copied out: both variants fill
    // densities_ and numbers_.
    const nlohmann::ordered_json trees = first.contextTrees().empty() ? monophoneDensities() : treeDensities();
    std::vector<int> silence;
    for (int k = 0; k < AcousticTrainer::kStates; ++k) {
      silence.push_back(numbers_.front().at(first.silenceModel() * AcousticTrainer::kStates + k));
    }
    out["densities"] = densities_;
    out["silence"] = {{"densities", silence}, {"transition", phones}};
    if (!trees.is_null()) {
      out["questions"] = first.contextTrees().questionsJson();
      out["context-trees"] = trees;
    }
    out["means"] = means_;
    out["variances"] = variances_;
    // Every mean belongs to class 0, hence the single centroid below.
    out["mean-classes"] = std::vector<int>(means_.size(), 0);
    out["centroids"] = nlohmann::ordered_json::array({ModelSetExport::centroid(means_, first.dim())});
    return out;
  }

 private:
  std::vector<double> selfLoops(int model) const {
    const AcousticTrainer& first = sets_.front();
    // The filler has one emitting state, whatever was trained for its phone.
    if (model == first.fillerPhone()) return {std::log(kFillerStay)};
    std::vector<double> loops;
    for (int k = 0; k < first.emittingStates(model); ++k) loops.push_back(first.selfLoop(model, k));
    return loops;
  }

  nlohmann::ordered_json density(const DiagonalMixture& state) {
    nlohmann::ordered_json components = nlohmann::ordered_json::array();
    for (const auto& c : state.components()) {
      // A component is [log weight, mean number, variance number]. The two lists grow together, so
      // both numbers are the same here.
      components.push_back({std::clamp(q6(std::log(c.weight)), -32767, 32767), addMean(c.mean), addVariance(c.variance)});
    }
    return components;
  }

  // Appends the density of state `st` of set `s` and remembers its number.
  void place(std::size_t s, int st) {
    // The number is the position the density is about to take, so it has to be read before the
    // push. A state that was not exported makes at() throw.
    numbers_[s][st] = static_cast<int>(densities_.size());
    densities_.push_back(states_[s].at(st));
  }

  // The densities numbered phone by phone, set by set, state by state; the silence's after them.
  // No trees (null).
  nlohmann::ordered_json monophoneDensities() {
    const AcousticTrainer& first = sets_.front();
    const nlohmann::ordered_json filler = pooledFiller();
    for (int p = 0; p < static_cast<int>(first.phoneNames().size()); ++p) {
      for (std::size_t s = 0; s < sets_.size(); ++s) {
        if (p == first.fillerPhone()) {
          // The same filler is stored once for each set, which keeps the phone-by-phone,
          // set-by-set order. With two sets and three states a phone, an ordinary first phone
          // takes densities 0 to 2 for set 0 and 3 to 5 for set 1.
          densities_.push_back(filler);
          continue;
        }
        for (int k = 0; k < AcousticTrainer::kStates; ++k) place(s, p * AcousticTrainer::kStates + k);
      }
    }
    for (int k = 0; k < AcousticTrainer::kStates; ++k) place(0, first.silenceModel() * AcousticTrainer::kStates + k);
    // Null tells build() to leave out "questions" and "context-trees".
    return nullptr;
  }

  // Each set's silence and tied states, then the filler; the context trees that find every
  // phone's states.
  nlohmann::ordered_json treeDensities() {
    const AcousticTrainer& first = sets_.front();
    for (std::size_t s = 0; s < sets_.size(); ++s) {
      // The map yields the states in ascending order, so the numbering is the same on each run
      // over the same sets.
      for (const auto& entry : states_[s]) place(s, entry.first);
    }
    const int filler = static_cast<int>(densities_.size());
    densities_.push_back(pooledFiller());
    nlohmann::ordered_json trees;
    for (int p = 0; p < static_cast<int>(first.phoneNames().size()); ++p) {
      nlohmann::ordered_json perSet = nlohmann::ordered_json::array();
      for (std::size_t s = 0; s < sets_.size(); ++s) {
        // All sets point to the one filler density, through a single state whose tree is just a
        // leaf.
        perSet.push_back(p == first.fillerPhone() ? nlohmann::ordered_json::array({filler}) : phoneTrees(p, s));
      }
      trees[first.phoneNames()[static_cast<std::size_t>(p)]] = perSet;
    }
    return trees;
  }

  // The trees of the emitting states of phone p in set s, their leaves named by density number.
  nlohmann::ordered_json phoneTrees(int p, std::size_t s) const {
    const AcousticTrainer& first = sets_.front();
    const ContextTrees& ct = first.contextTrees();
    nlohmann::ordered_json states = nlohmann::ordered_json::array();
    for (int k = 0; k < AcousticTrainer::kStates; ++k) {
      if (!ct.has(p, k)) throw std::runtime_error("phone " + first.phoneNames()[static_cast<std::size_t>(p)] + " was never heard");
      // The sets share the shape of the first set's trees; the leaf numbers are what differ. Leaf
      // n stands for state leafBase() + n, looked up among the densities placed for set s.
      states.push_back(ct.treeJson(p, k, [&](int leaf) { return numbers_[s].at(first.leafBase() + leaf); }));
    }
    return states;
  }

  // The heaviest components of the pooled states of every set (their means and variances shared,
  // so the search's score cache serves both), each weight raised by the calibrated offset.
  nlohmann::ordered_json pooledFiller() const {
    nlohmann::ordered_json components = nlohmann::ordered_json::array();
    for (std::size_t s = 0; s < sets_.size(); ++s) {
      for (const auto& [st, count] : sets_[s].fillerPool()) {
        const auto& state = states_[s].at(st);
        // Components are taken from the front in their stored order, without sorting, and a state
        // with fewer than its count gives all it has.
        for (std::size_t k = 0; k < state.size() && k < static_cast<std::size_t>(count); ++k) {
          const auto& c = state[k];
          // Only the weight changes; c[1] and c[2] still name the original mean and variance. An
          // offset of 20 turns a weight of -44 into -24. The pooled weights are not normalised to
          // sum to 1.
          components.push_back({std::clamp(c[0].get<int>() + c_.fillerOffset, -32767, 32767), c[1], c[2]});
        }
      }
    }
    // With 40 components or fewer the search would take this density for an ordinary one, so the
    // export stops instead.
    if (components.size() < kMinFillerComponents) {
      throw std::runtime_error("the filler density has too few components (the training data are too small)");
    }
    return components;
  }

  std::size_t addMean(const std::vector<double>& mean) {
    std::vector<int> values;
    for (double v : mean) values.push_back(static_cast<int>(std::clamp(std::lround(v), -32768L, 32767L)));
    means_.push_back(values);
    return means_.size() - 1;
  }

  std::size_t addVariance(const std::vector<double>& variance) {
    std::vector<int> inverse;
    double logDet = 0;
    for (double v : variance) {
      // Inverse variances are stored in units of 2^-31: a variance of 1000000 becomes 2147.
      // Variances below about 65538 saturate at 32767, and huge ones stay at 1 so that no
      // coefficient drops out of the score.
      inverse.push_back(static_cast<int>(std::clamp(std::lround(2147483648.0 / v), 1L, 32767L)));
      logDet += std::log(2 * std::numbers::pi * v);
    }
    // The sum of ln(2 pi v) is twice the negative log of the Gaussian's normalising factor, so
    // scoreShift, in 1/64 log units, is doubled too. With 26 coefficients of variance 1000000 and
    // no shift, the constant is 26047. One outside 16 bits is refused, because clamping it would
    // change this Gaussian's score against the others.
    const long gconst = std::lround(64.0 * logDet) - 2L * c_.scoreShift;
    if (gconst < -32768 || gconst > 32767) throw std::runtime_error("a Gaussian constant leaves the 16-bit range");
    variances_.push_back({{"values", inverse}, {"gconst", gconst}});
    return variances_.size() - 1;
  }

  const std::vector<AcousticTrainer>& sets_;
  const Calibration& c_;
  std::vector<std::map<int, nlohmann::ordered_json>> states_;  // per set: each exported state's density
  std::vector<std::map<int, int>> numbers_;                    // per set: each placed state's density number
  nlohmann::ordered_json densities_;
  nlohmann::ordered_json means_ = nlohmann::ordered_json::array();
  nlohmann::ordered_json variances_ = nlohmann::ordered_json::array();
};

bool scalars(const nlohmann::ordered_json& array) {
  // An empty array counts as plain and is printed as "[]".
  return std::none_of(array.begin(), array.end(), [](const auto& v) { return v.is_structured(); });
}

// Indented one level a member, except that a list of plain values (a vector, a component, a row)
// stays on one line: the model set's thousands of vectors stay readable and small.
void print(std::ostream& out, const nlohmann::ordered_json& value, int depth) {
  const std::string inner(static_cast<std::size_t>(depth + 1), ' ');
  if (value.is_object() && !value.empty()) {
    out << "{";
    const char* separator = "\n";
    for (const auto& [key, member] : value.items()) {
      // Dumping the key as JSON adds its quotes and escapes.
      out << separator << inner << nlohmann::ordered_json(key).dump() << ": ";
      print(out, member, depth + 1);
      separator = ",\n";
    }
    out << "\n" << std::string(static_cast<std::size_t>(depth), ' ') << "}";
  } else if (value.is_array() && !scalars(value)) {
    out << "[";
    const char* separator = "\n";
    for (const auto& element : value) {
      out << separator << inner;
      print(out, element, depth + 1);
      separator = ",\n";
    }
    out << "\n" << std::string(static_cast<std::size_t>(depth), ' ') << "]";
  } else {
    out << value.dump();
  }
}

void writeJson(const std::filesystem::path& path, const nlohmann::ordered_json& value, bool compact = false) {
  std::ofstream out(path);
  if (compact) {
    print(out, value, 0);
    out << "\n";
  } else {
    out << value.dump(1) << "\n";
  }
  if (!out) throw std::runtime_error(path.string() + ": cannot be written");
}

}  // namespace

nlohmann::ordered_json ModelSetExport::models(const std::vector<AcousticTrainer>& sets, const Calibration& calibration) {
  // Writer reads the first set without checking that there is one.
  if (sets.empty()) throw std::runtime_error("no model set to write");
  return Writer(sets, calibration).build();
}

nlohmann::ordered_json ModelSetExport::readJson(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path.string() + ": cannot be read");
  return nlohmann::ordered_json::parse(in);
}

std::vector<int> ModelSetExport::centroid(const nlohmann::ordered_json& means, int dim) {
  std::vector<double> sum(static_cast<std::size_t>(dim), 0.0);
  for (const auto& m : means) {
    for (std::size_t j = 0; j < sum.size(); ++j) sum[j] += m[j].get<int>();
  }
  std::vector<int> out;
  // The divisor of at least 1 makes an empty list give a centroid of zeros. Values 10, 20 and 25
  // average 18.33 and give 18.
  for (double s : sum) out.push_back(static_cast<int>(std::lround(s / std::max<double>(1.0, static_cast<double>(means.size())))));
  return out;
}

void ModelSetExport::write(const std::vector<AcousticTrainer>& sets, const Calibration& calibration,
                           const std::string& languageDescription, const std::string& outFolder,
                           const std::string& comment) {
  write(models(sets, calibration), languageDescription, outFolder, comment);
}

void ModelSetExport::write(const nlohmann::ordered_json& models, const std::string& languageDescription,
                           const std::string& outFolder, const std::string& comment) {
  const std::filesystem::path in(languageDescription);
  const nlohmann::ordered_json description = readJson(in);
  nlohmann::ordered_json language = description["language"];
  // The language part may be the name of another file, relative to the description's folder. Its
  // content is put inline, so the written description does not depend on that file.
  if (language.is_string()) language = readJson(in.parent_path() / language.get<std::string>())["language"];
  std::filesystem::create_directories(outFolder);
  const std::filesystem::path out(outFolder);
  writeJson(out / "english-models.json", {{"comment", comment}, {"models", models}}, true);
  // The models are named without a folder, so the two output files must stay together. The
  // description keeps its own comment if it has one, else it takes the models' comment.
  writeJson(out / "english-language.json", {{"comment", description.value("comment", comment)},
                                            {"language", language},
                                            {"models", "english-models.json"}});
}

}  // namespace amtrain
