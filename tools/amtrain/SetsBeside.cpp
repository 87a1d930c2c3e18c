/*
 * Joins two model sets by appending the second's densities, means and variances to the first's and
 * moving every index that refers to them. Compatibility is checked first, then the second's scores
 * are brought to the first's scale through its Gaussian constants and filler weights. The indices
 * hold only because each list is appended whole and in its original order, behind exactly as many
 * entries as the first had.
 */
#include "amtrain/SetsBeside.h"

#include <algorithm>
#include <map>
#include <regex>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "amtrain/ModelSetExport.h"

namespace amtrain {
namespace {

using Json = nlohmann::ordered_json;

int clamped(long value) { return static_cast<int>(std::clamp(value, -32767L, 32767L)); }

// The filler density both sets' "fil" trees name (one emitting state, one leaf).
int fillerOf(const Json& models) {
  const auto& trees = models.at("context-trees");
  if (!trees.contains("fil")) throw std::runtime_error("a model set has no filler");
  return trees.at("fil").at(0).at(0).get<int>();
}

// Leaves are density indices and move by `offset`; inner nodes keep their question and are rebuilt
// with both branches moved. With 1200 densities in the first set, leaf 5 becomes 1205.
Json renumbered(const Json& tree, int offset) {
  if (tree.is_number_integer()) return tree.get<int>() + offset;
  return {{"ask", tree.at("ask")}, {"yes", renumbered(tree.at("yes"), offset)}, {"no", renumbered(tree.at("no"), offset)}};
}

// Adds the second's questions whose names are new. The trees' "ask" entries are copied unchanged,
// so a name found in both sets must stand for the same question.
Json joinedQuestions(const Json& first, const Json& second) {
  Json out = first;
  std::map<std::string, const Json*> known;
  // The pointers go into `first` rather than `out`, whose elements may move when it grows.
  for (const auto& q : first) known[q.at("name").get<std::string>()] = &q;
  for (const auto& q : second) {
    const auto found = known.find(q.at("name").get<std::string>());
    if (found == known.end()) {
      out.push_back(q);
    } else if (*found->second != q) {
      throw std::runtime_error("the question \"" + found->first + "\" asks something else in the two sets");
    }
  }
  return out;
}

void checkAlike(const Json& first, const Json& second) {
  for (const char* key : {"dim", "static-count"}) {
    if (first.at("config").at(key) != second.at("config").at(key)) {
      throw std::runtime_error(std::string("the two model sets differ in their \"") + key + "\"");
    }
  }
  for (const Json* m : {&first, &second}) {
    if (!m->contains("context-trees") || !m->contains("questions")) {
      throw std::runtime_error("a model set is not tied in context (no trees)");
    }
  }
}

}  // namespace

SetsBeside::Calibration SetsBeside::fromComment(const std::string& comment) {
  static const std::regex kStatement("score shift (-?[0-9]+), filler offset (-?[0-9]+)");
  std::smatch match;
  if (!std::regex_search(comment, match, kStatement)) {
    throw std::runtime_error("the models file does not state its score shift and filler offset");
  }
  return {std::stoi(match[1].str()), std::stoi(match[2].str())};
}

Json SetsBeside::join(const Json& first, const Calibration& firstCalibration, const Json& second,
                      const Calibration& secondCalibration) {
  checkAlike(first, second);
  // Both differences are first minus second, the amount to add to the second's values to reach the
  // first's scale.
  const long raise = firstCalibration.scoreShift - secondCalibration.scoreShift;
  const int fillerMove = firstCalibration.fillerOffset - secondCalibration.fillerOffset;
  const int means = static_cast<int>(first.at("means").size());
  const int variances = static_cast<int>(first.at("variances").size());
  const int densities = static_cast<int>(first.at("densities").size());
  const int firstFiller = fillerOf(first);
  const int secondFiller = fillerOf(second);

  Json out = first;
  out["config"]["sets"] = first.at("config").at("sets").get<int>() + second.at("config").at("sets").get<int>();
  out["questions"] = joinedQuestions(first.at("questions"), second.at("questions"));
  for (const auto& density : second.at("densities")) {
    Json moved = Json::array();
    for (const auto& c : density) moved.push_back({c.at(0), c.at(1).get<int>() + means, c.at(2).get<int>() + variances});
    out["densities"].push_back(std::move(moved));
  }
  // every set's filler pools the first's components and the second's, on the first's offset
  for (const auto& c : out["densities"].at(static_cast<std::size_t>(densities + secondFiller))) {
    out["densities"][static_cast<std::size_t>(firstFiller)].push_back(
        {clamped(c.at(0).get<long>() + fillerMove), c.at(1), c.at(2)});
  }
  for (auto& [phone, perSet] : out["context-trees"].items()) {
    // The phones are those of the first set, and at() throws if the second lacks one.
    for (const auto& states : second.at("context-trees").at(phone)) {
      Json moved = Json::array();
      // Every filler tree of the second becomes a single leaf naming the pooled density, so all
      // sets share one filler.
      for (const auto& tree : states) moved.push_back(phone == "fil" ? Json(firstFiller) : renumbered(tree, densities));
      perSet.push_back(std::move(moved));
    }
  }
  for (const auto& m : second.at("means")) out["means"].push_back(m);
  for (const auto& v : second.at("variances")) {
    // The constant holds minus twice the shift. With shifts of 700 and 400 it falls by 600, which
    // raises the second's scores by 300. Out of range it throws, since clamping would put that
    // Gaussian off the common scale.
    const long gconst = v.at("gconst").get<long>() - 2 * raise;
    if (gconst < -32768 || gconst > 32767) throw std::runtime_error("a Gaussian constant leaves the 16-bit range");
    out["variances"].push_back({{"values", v.at("values")}, {"gconst", gconst}});
  }
  // All means share class 0, so its one centroid has to be computed again over the joined list.
  out["mean-classes"] = std::vector<int>(out["means"].size(), 0);
  out["centroids"] = Json::array({ModelSetExport::centroid(out["means"], first.at("config").at("dim").get<int>())});
  return out;
}

}  // namespace amtrain
