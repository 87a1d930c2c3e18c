#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "amtrain/SetsBeside.h"

namespace sets_beside_test {

using Json = nlohmann::ordered_json;
using amtrain::SetsBeside;

// A model set of one phone "aa" (three states, the first split by one question) and the filler,
// in one set: densities 0-3 the phone's, 4 the filler; one mean and one variance per density.
Json modelSet(const std::string& question, int meanValue, int gconst) {
  Json densities = Json::array();
  Json means = Json::array();
  Json variances = Json::array();
  for (int d = 0; d < 5; ++d) {
    densities.push_back(Json::array({Json::array({-10 * d, d, d})}));
    means.push_back({meanValue + d, -meanValue - d});
    variances.push_back({{"values", {100, 200}}, {"gconst", gconst + d}});
  }
  return {{"config", {{"dim", 2}, {"static-count", 1}, {"sets", 1}}},
          {"transitions", Json::array()},
          {"densities", densities},
          {"silence", {{"densities", {0, 1, 2}}, {"transition", 1}}},
          {"questions", Json::array({{{"name", question}, {"left", {"aa"}}}})},
          {"context-trees", {{"aa", Json::array({Json::array({{{"ask", question}, {"yes", 0}, {"no", 1}}, 2, 3})})},
                             {"fil", Json::array({Json::array({4})})}}},
          {"means", means},
          {"variances", variances},
          {"mean-classes", Json::array({0, 0, 0, 0, 0})},
          {"centroids", Json::array({Json::array({0, 0})})}};
}

// The second set follows the first with its own trees and numbers, its scores raised to the first's
// score shift, and its filler components pooled into the first's filler at the first's offset.
TEST(SetsBesideTest, TheSecondSetFollowsOnTheFirstsCalibration) {
  const Json first = modelSet("left-vowel", 100, 1000);
  const Json second = modelSet("left-stop", 300, 2000);
  const Json joined = SetsBeside::join(first, {9400, -160}, second, {9200, -80});

  EXPECT_EQ(joined["config"]["sets"], 2);
  ASSERT_EQ(joined["densities"].size(), 10u);
  ASSERT_EQ(joined["means"].size(), 10u);
  EXPECT_EQ(joined["densities"][7], Json::array({Json::array({-20, 7, 7})}));
  EXPECT_EQ(joined["means"][7], Json::array({302, -302}));
  // 2 x (9400 - 9200) taken off the constant raises every score of the second set by 200
  EXPECT_EQ(joined["variances"][7]["gconst"], 2002 - 400);
  EXPECT_EQ(joined["variances"][2]["gconst"], 1002);

  const Json& aa = joined["context-trees"]["aa"];
  ASSERT_EQ(aa.size(), 2u);
  EXPECT_EQ(aa[0], first["context-trees"]["aa"][0]);
  EXPECT_EQ(aa[1][0], Json({{"ask", "left-stop"}, {"yes", 5}, {"no", 6}}));
  EXPECT_EQ(aa[1][2], 8);
  EXPECT_EQ(joined["context-trees"]["fil"], Json::array({Json::array({4}), Json::array({4})}));
  // the first's filler with the second's component, its weight moved by -160 - -80
  EXPECT_EQ(joined["densities"][4], Json::array({Json::array({-40, 4, 4}), Json::array({-40 - 80, 9, 9})}));

  EXPECT_EQ(joined["questions"].size(), 2u);
  EXPECT_EQ(joined["silence"], first["silence"]);
  EXPECT_EQ(joined["mean-classes"].size(), 10u);
  EXPECT_EQ(joined["centroids"], Json::array({Json::array({202, -202})}));
}

TEST(SetsBesideTest, RefusesSetsThatCannotBeSearchedTogether) {
  const Json base = modelSet("left-vowel", 100, 1000);
  Json otherDim = modelSet("left-stop", 300, 2000);
  otherDim["config"]["dim"] = 4;
  Json sameNameOtherQuestion = modelSet("left-vowel", 300, 2000);
  sameNameOtherQuestion["questions"][0]["left"] = {"iy"};
  Json withoutTrees = modelSet("left-stop", 300, 2000);
  withoutTrees.erase("context-trees");
  Json constantOutOfRange = modelSet("left-stop", 300, -32000);
  Json withoutFiller = modelSet("left-stop", 300, 2000);
  withoutFiller["context-trees"].erase("fil");
  for (const Json* second : {&otherDim, &sameNameOtherQuestion, &withoutTrees, &constantOutOfRange, &withoutFiller}) {
    EXPECT_THROW(SetsBeside::join(base, {9400, -160}, *second, {8000, -80}), std::runtime_error) << second->dump();
  }
}

TEST(SetsBesideTest, ReadsTheCalibrationTheCommentStatesFirst) {
  const auto c = SetsBeside::fromComment(
      "Acoustic model set trained by amtrain on 12 recordings; score shift 9400, filler offset -160. Beside its "
      "sets: Acoustic model set formed by amtrain; score shift 9200, filler offset -80.");
  EXPECT_EQ(c.scoreShift, 9400);
  EXPECT_EQ(c.fillerOffset, -160);
  EXPECT_THROW(SetsBeside::fromComment("Acoustic model set trained by hand."), std::runtime_error);
}

}  // namespace sets_beside_test
