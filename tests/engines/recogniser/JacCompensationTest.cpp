// Log-domain addition, the compensation file and the clearing of the channel state.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RecoAudioFixtures.h"
#include "engines/recogniser/asr/engine/JacCompensation.h"
#include "engines/recogniser/asr/engine/LogAddTables.h"
#include "engines/recogniser/asr/engine/NoiseAddition.h"

namespace asr {
namespace jac_compensation_test {

// The expected sums are base-two logarithms in steps of 1/512. Two equal inputs double the sum, so
// 0 and 0 give 512, and 0 with -512 gives 512 * log2(1.5), about 300. The weight is the share of x
// in the sum, with 32767 as the whole: equal inputs give about half, and 0 against -512 gives
// about two thirds. At a distance of 6000 the smaller input no longer counts.
TEST(PmcLogAdd, MatchesTheBaseTwoLogarithmOfTheSum) {
  const struct {
    std::int16_t x, y, sum;
    std::uint16_t weight;
  } cases[] = {{0, 0, 512, 16351}, {0, -512, 300, 21814}, {1000, 0, 1170, 26058},
               {0, -6000, 0, 32767}, {-6000, 0, 0, 0}};
  for (const auto& c : cases) {
    std::uint16_t w = 1;
    const std::int16_t s = pmc_log_add(c.x, c.y, w);
    EXPECT_NEAR(s, c.sum, 1) << c.x << " " << c.y;
    EXPECT_NEAR(w, c.weight, 40) << c.x << " " << c.y;
  }
}

TEST(PmcLogAdd, TablesHoldTheFitsValuesOverTheWholeRangeTheyServe) {
  // The fits evaluated here at run time against the tables made at compile time; shares past the
  // table are 0, as the fit gives them.
  for (std::int32_t d = LogAddTables::kSmallestDifference; d <= 0; ++d) {
    ASSERT_EQ(LogAddTables::correction(d), logAddCorrectionFit(d)) << d;
  }
  // The loop covers the whole non-negative 16-bit range. ASSERT stops at the first difference, so
  // a wrong table prints one line and not thousands.
  for (std::int32_t u = 0; u <= 32767; ++u) ASSERT_EQ(LogAddTables::share(u), logAddShareFit(u)) << u;
}

// A file that cannot be opened gives an empty vector, so a comparison with expected contents then
// fails instead of throwing.
std::vector<unsigned char> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), {});
}

// The fixture's front end has 26 filters, twice the 13 given to dim_p2_init. The settings must be
// filled before configure reads them, and the default parameters are set last, so each test starts
// from a configured object with default state.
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
  // The values run from -50 to 125, so both signs and a different value for each filter pass
  // through the file.
  for (int f = 0; f < 26; ++f) jac_.channel[static_cast<std::size_t>(f)] = static_cast<std::int16_t>(f * 7 - 50);
  // From k = 5 on the products exceed 32 bits (5 * 1000000007 - 3 = 5000000032), so a statistic
  // stored in fewer than 64 bits would not come back equal.
  for (int k = 0; k < 52; ++k) jac_.stats[static_cast<std::size_t>(k)] = std::int64_t{k} * 1000000007 - 3;
  cm_.accept[0] = -4000;
  cm_.logisticSums[2] = -99;
  const auto path = (folder_ / "recosession.jac").string();
  ASSERT_EQ(jac_.JAC_save(path, cm_), 0);
  // The size is a 4-byte header, 26 channel values of 2 bytes, 52 statistics of 8 bytes and 44
  // bytes of confidence part: 4 + 52 + 416 + 44 = 516.
  EXPECT_EQ(std::filesystem::file_size(path), 516u);

  // The copy carries the configuration over. The two arrays are then zeroed so that the equalities
  // below can only come from the file.
  JacCompensation loaded = jac_;
  loaded.channel.fill(0);
  loaded.stats.fill(0);
  ConfidenceMeasure cm;
  ASSERT_EQ(loaded.JAC_load(path, cm, 2), 0);
  EXPECT_EQ(loaded.channel, jac_.channel);
  EXPECT_EQ(loaded.stats, jac_.stats);
  // Reading a file sets this weight, about 0.6 of 32768. A start without a file leaves 32768,
  // which the other tests use to tell the two apart.
  EXPECT_EQ(loaded.statsWeight, 19660);
  EXPECT_EQ(cm.accept[0], -4000);
  EXPECT_EQ(cm.logisticSums[2], -99);
}

TEST_F(JacFileTest, MissingFileClearsAndAFileOfAnotherModelSetIsRefused) {
  jac_.channel.fill(9);
  cm_.accept[0] = 1;
  // A missing file is no error: the result is 0 and the channel, the weight and the confidence
  // part go back to their defaults.
  EXPECT_EQ(jac_.JAC_load((folder_ / "none.jac").string(), cm_, 2), 0);
  EXPECT_EQ(jac_.channel[0], 0);
  EXPECT_EQ(jac_.statsWeight, 32768);
  EXPECT_EQ(cm_.accept, ConfidenceMeasure::kAccept);

  const auto good = (folder_ / "good.jac").string();
  ASSERT_EQ(jac_.JAC_save(good, cm_), 0);
  const std::vector<unsigned char> bytes = readBytes(good);
  // Both files are consistent in themselves but do not fit the configured 26 filters. The first is
  // cut to the exact length for 20 filters, 48 + 18 * 20 = 408 bytes, where 18 is one channel
  // value plus two statistics. The second changes only the dimension, the second 16-bit value of
  // the header.
  const struct {
    const char* name;
    std::vector<unsigned char> bytes;
  } others[] = {{"twenty", [&] { auto b = std::vector<unsigned char>(bytes.begin(), bytes.begin() + 48 + 18 * 20); b[0] = 20; return b; }()},
                {"dim", [&] { auto b = bytes; b[2] = 20; return b; }()}};
  for (const auto& o : others) {
    // The channel is filled again for each file, so the zero below shows that a refused load
    // clears it too.
    jac_.channel.fill(5);
    const auto path = folder_ / (std::string(o.name) + ".jac");
    testing::writeBytes(path, o.bytes);
    EXPECT_EQ(jac_.JAC_load(path.string(), cm_, 2), 3) << o.name;
    EXPECT_EQ(jac_.channel[3], 0) << o.name;
    EXPECT_EQ(readBytes(path), o.bytes) << o.name;  // left alone
  }
  // Saving does not create missing parent folders; it reports 4.
  EXPECT_EQ(jac_.JAC_save((folder_ / "no" / "such" / "x.jac").string(), cm_), 4);
}

TEST_F(JacFileTest, ADamagedFileCountsAsMissingAndIsReplaced) {
  const auto good = (folder_ / "good.jac").string();
  ASSERT_EQ(jac_.JAC_save(good, cm_), 0);
  // These bytes are saved from the untouched fixture, so they are the file of the defaults and
  // serve below as the expected replacement.
  const std::vector<unsigned char> bytes = readBytes(good);
  // Each call changes one byte in a fresh copy, so the cases do not affect each other.
  auto with = [&bytes](std::size_t at, unsigned char value) {
    auto b = bytes;
    b[at] = value;
    return b;
  };
  // Unlike a file of another model set, these contradict their own header or length. A header of
  // 20 filters, for example, needs 408 bytes, but the file still has 516. Setting byte 1 to 0x80
  // sets the sign bit of the little-endian filter count.
  const struct {
    const char* name;
    std::vector<unsigned char> bytes;
  } damaged[] = {{"empty", {}},
                 {"three bytes", {26, 0, 26}},
                 {"header only", std::vector<unsigned char>(bytes.begin(), bytes.begin() + 4)},
                 {"cut in the channel", std::vector<unsigned char>(bytes.begin(), bytes.begin() + 100)},
                 {"cut in the confidence part", std::vector<unsigned char>(bytes.begin(), bytes.end() - 1)},
                 {"trailing byte", [&] { auto b = bytes; b.push_back(0); return b; }()},
                 {"twenty filters, 26 long", with(0, 20)},
                 {"no filters", with(0, 0)},
                 {"negative filter count", with(1, 0x80)},
                 {"odd dimension", with(2, 25)},
                 {"text", {'h', 'e', 'l', 'l', 'o', '\n'}}};
  for (const auto& d : damaged) {
    // Values that differ from the defaults, set before each load, make the resets below visible.
    jac_.channel.fill(5);
    jac_.statsWeight = 7;
    cm_.accept[0] = 1;
    const auto path = folder_ / "recosession.jac";
    testing::writeBytes(path, d.bytes);
    EXPECT_EQ(jac_.JAC_load(path.string(), cm_, 2), 0) << d.name;
    EXPECT_EQ(jac_.channel[3], 0) << d.name;
    EXPECT_EQ(jac_.statsWeight, 32768) << d.name;
    EXPECT_EQ(cm_.accept, ConfidenceMeasure::kAccept) << d.name;
    // The replacement is a sound file of the defaults: it loads as a file, not as a missing one.
    EXPECT_EQ(readBytes(path), bytes) << d.name;
    EXPECT_EQ(jac_.JAC_load(path.string(), cm_, 2), 0) << d.name;
    EXPECT_EQ(jac_.statsWeight, 19660) << d.name;
  }
}

TEST_F(JacFileTest, SavingReplacesTheFileWholeAndLeavesNothingElse) {
  const auto path = folder_ / "recosession.jac";
  ASSERT_EQ(jac_.JAC_save(path.string(), cm_), 0);
  const std::vector<unsigned char> before = readBytes(path);
  // A second name for the old file: a file rewritten in place would change under it too.
  std::filesystem::create_hard_link(path, folder_ / "old.jac");
  // The second save must write different contents, or the comparisons could not tell the old file
  // from the new one.
  jac_.channel.fill(-3);
  ASSERT_EQ(jac_.JAC_save(path.string(), cm_), 0);
  EXPECT_EQ(readBytes(folder_ / "old.jac"), before);
  EXPECT_NE(readBytes(path), before);
  EXPECT_EQ(readBytes(path).size(), 516u);
  // The directory iterator gives no fixed order, hence the sort. The full list of names also shows
  // that no temporary file stays behind after a save.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"old.jac", "recosession.jac"}));
}

TEST_F(JacFileTest, ClearingKeepsTheChannelWithoutTheCompensationBit) {
  jac_.channel.fill(4);
  jac_.statsWeight = 100;
  // The argument is a set of bits. With 0 only the statistics start again and the learned channel
  // stays; with 2 the channel is zeroed as well.
  jac_.JAC_clear(0);
  EXPECT_EQ(jac_.channel[0], 4);
  EXPECT_EQ(jac_.statsWeight, 32768);
  jac_.JAC_clear(2);
  EXPECT_EQ(jac_.channel[0], 0);
}

TEST(JacNoiseFloor, DigitalSilenceCountsAsAQuietMicrophoneAndLouderNoiseStaysAsEstimated) {
  FrontEndSettings settings;
  dim_p2_init(10, settings);  // the 8 kHz front end: 20 filters
  JacCompensation jac;
  jac.configure(settings);
  // The loops below index the estimate and the floor table together, so both need the same number
  // of filters.
  ASSERT_EQ(jac.filters(), static_cast<int>(JacCompensation::kNoiseFloor.size()));
  RecoModels models;  // no means: only the noise is estimated
  struct Case {
    std::int16_t c0;  // the first cepstral coefficient of every frame: the level
    bool floored;
  };
  // The floor applies beyond pure silence: a level of 2000 still ends exactly on it in every
  // filter, while 30000 ends above it in every filter.
  for (const Case c : {Case{0, true}, Case{2000, true}, Case{30000, false}}) {
    CepstrumRing ring{};
    // All frames of the ring are alike, so the result does not depend on which of them the noise
    // estimate reads.
    for (auto& frame : ring) frame[0] = c.c0;
    // The same object serves all three cases, so each has to begin a new utterance before its
    // frames.
    jac.startUtterance();
    for (int frame = 0; frame < 12; ++frame) jac.perFrame(ring[0].data(), frame, ring, false, false, 2, models);
    for (std::size_t i = 0; i < JacCompensation::kNoiseFloor.size(); ++i) {
      if (c.floored) {
        EXPECT_EQ(jac.noiseLogMel[i], JacCompensation::kNoiseFloor[i]) << "c0 " << c.c0 << " filter " << i;
      } else {
        EXPECT_GT(jac.noiseLogMel[i], JacCompensation::kNoiseFloor[i]) << "c0 " << c.c0 << " filter " << i;
      }
    }
  }
}

}  // namespace jac_compensation_test
}  // namespace asr
