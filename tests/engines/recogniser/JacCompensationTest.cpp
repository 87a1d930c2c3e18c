// Log-domain addition, the compensation file and the clearing of the channel state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RecoAudioFixtures.h"
#include "engines/recogniser/asr/engine/JacCompensation.h"

namespace asr {
namespace {

TEST(PmcLogAdd, MatchesTheBaseTwoLogarithmOfTheSum) {
  const struct {
    std::int16_t x, y, sum;
    std::uint16_t weight;
  } cases[] = {{0, 0, 512, 16351}, {0, -512, 300, 21814}, {1000, 0, 1170, 26058},
               {0, -6000, 0, 32767}, {-6000, 0, 0, 0}};
  for (const auto& c : cases) {
    std::uint16_t w = 1;
    const std::int16_t s = JacCompensation::pmc_log_add(c.x, c.y, w);
    EXPECT_NEAR(s, c.sum, 1) << c.x << " " << c.y;
    EXPECT_NEAR(w, c.weight, 40) << c.x << " " << c.y;
  }
}

class JacFileTest : public ::testing::Test {
 protected:
  JacFileTest() {
    FrontEndSettings settings;
    dim_p2_init(13, settings);
    jac_.configure(settings);
    jac_.JAC_set_default_params();
  }
  testing::ScratchFolder folder_;
  JacCompensation jac_;
  ConfidenceMeasure cm_;
};

TEST_F(JacFileTest, SavesAndLoadsTheChannelStatisticsAndConfidencePart) {
  for (int f = 0; f < 26; ++f) jac_.channel[static_cast<std::size_t>(f)] = static_cast<std::int16_t>(f * 7 - 50);
  for (int k = 0; k < 52; ++k) jac_.stats[static_cast<std::size_t>(k)] = std::int64_t{k} * 1000000007 - 3;
  cm_.accept[0] = -4000;
  cm_.logisticSums[2] = -99;
  const auto path = (folder_ / "recosession.jac").string();
  ASSERT_EQ(jac_.JAC_save(path, cm_), 0);
  EXPECT_EQ(std::filesystem::file_size(path), 516u);

  JacCompensation loaded = jac_;
  loaded.channel.fill(0);
  loaded.stats.fill(0);
  ConfidenceMeasure cm;
  ASSERT_EQ(loaded.JAC_load(path, cm, 2), 0);
  EXPECT_EQ(loaded.channel, jac_.channel);
  EXPECT_EQ(loaded.stats, jac_.stats);
  EXPECT_EQ(loaded.statsWeight, 19660);
  EXPECT_EQ(cm.accept[0], -4000);
  EXPECT_EQ(cm.logisticSums[2], -99);
}

TEST_F(JacFileTest, MissingFileClearsAndDamagedFilesAreRefused) {
  jac_.channel.fill(9);
  cm_.accept[0] = 1;
  EXPECT_EQ(jac_.JAC_load((folder_ / "none.jac").string(), cm_, 2), 0);
  EXPECT_EQ(jac_.channel[0], 0);
  EXPECT_EQ(jac_.statsWeight, 32768);
  EXPECT_EQ(cm_.accept, ConfidenceMeasure::kAccept);

  const auto good = (folder_ / "good.jac").string();
  ASSERT_EQ(jac_.JAC_save(good, cm_), 0);
  std::ifstream in(good, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  const struct {
    const char* name;
    std::vector<unsigned char> bytes;
  } damaged[] = {{"twenty", [&] { auto b = bytes; b[0] = 20; return b; }()},
                 {"dim", [&] { auto b = bytes; b[2] = 20; return b; }()},
                 {"short", std::vector<unsigned char>(bytes.begin(), bytes.begin() + 100)}};
  for (const auto& d : damaged) {
    jac_.channel.fill(5);
    const auto path = folder_ / (std::string(d.name) + ".jac");
    testing::writeBytes(path, d.bytes);
    EXPECT_EQ(jac_.JAC_load(path.string(), cm_, 2), 3) << d.name;
    EXPECT_EQ(jac_.channel[3], 0) << d.name;
  }
  EXPECT_EQ(jac_.JAC_save((folder_ / "no" / "such" / "x.jac").string(), cm_), 4);
}

TEST_F(JacFileTest, ClearingKeepsTheChannelWithoutTheCompensationBit) {
  jac_.channel.fill(4);
  jac_.statsWeight = 100;
  jac_.JAC_clear(0);
  EXPECT_EQ(jac_.channel[0], 4);
  EXPECT_EQ(jac_.statsWeight, 32768);
  jac_.JAC_clear(2);
  EXPECT_EQ(jac_.channel[0], 0);
}

}  // namespace
}  // namespace asr
