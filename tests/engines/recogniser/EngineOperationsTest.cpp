// Opening the engine on a compiled grammar, its defaults and its parameter interface.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "RecoAudioFixtures.h"
#include "ToneModel.h"
#include "engines/recogniser/asr/engine/EngineOperations.h"
#include "engines/recogniser/asr/engine/RecoEngine.h"
#include "engines/recogniser/asr/session/SoundDetect.h"

namespace asr {
namespace engine_operations_test {

using testing::ScratchFolder;
using testing::ToneModel;

// The tests share one compiled grammar, built once for the suite, so a test that changes its files
// must put them back or work on a copy.
class EngineOperationsTest : public ::testing::Test {
 protected:
  // The order matters: the model is built on the folder, and the grammar is compiled by the model.
  // TearDownTestSuite deletes them in reverse.
  static void SetUpTestSuite() {
    folder_ = new ScratchFolder();
    model_ = new ToneModel(*folder_);
    grammar_ = new std::filesystem::path(model_->compile("ace", "one-word"));
  }
  static void TearDownTestSuite() {
    delete grammar_;
    delete model_;
    delete folder_;
  }
  // Writes four bytes, low byte first, so 51 becomes 33 00 00 00 in hex. The unsigned cast makes
  // the shifts of a negative value well defined: -1 becomes four FF bytes.
  static void writeLength(std::int32_t value) {
    std::ofstream out(*grammar_ / "sent_len.bin", std::ios::binary);
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));
  }

  static ScratchFolder* folder_;
  static ToneModel* model_;
  static std::filesystem::path* grammar_;
};

ScratchFolder* EngineOperationsTest::folder_ = nullptr;
ToneModel* EngineOperationsTest::model_ = nullptr;
std::filesystem::path* EngineOperationsTest::grammar_ = nullptr;

TEST_F(EngineOperationsTest, OpensWithTheDefaults) {
  SearchMemory mem;
  // 100 is the answer for a successful open, and a size too small gives 402 in the next test.
  ASSERT_EQ(OpenASR(grammar_->string(), 80000, mem), 100);
  EXPECT_EQ(mem.switchWord, 2);
  EXPECT_EQ(GetRecoPrune(mem), -3);
  // The stored value is the parameter times 64: -3 * 64 = -192.
  EXPECT_EQ(mem.prune, -192);
  EXPECT_EQ(GetRecoTransiWeight(mem), 0);
  EXPECT_EQ(GetRecoSAD(mem), (std::array<std::int16_t, 5>{10, 50, 5, 35, 0}));
  EXPECT_EQ(GetRecoJAC(mem), (std::array<std::int16_t, 7>{80, -667, 50, 19660, 26214, 9830, 4}));
  // GetRecoJAC returns seven settings, so the eighth is read from the record itself.
  EXPECT_EQ(mem.jac.settings[7], 327);
  EXPECT_EQ(GetRecoVolRange(mem), (std::array<std::int16_t, 2>{1024, 28000}));
  std::int16_t adaptation = 0, nbest = 0;
  GetRecoCM(adaptation, nbest, mem);
  EXPECT_EQ(adaptation, -90);
  EXPECT_EQ(nbest, 20);
  EXPECT_EQ(GetRecoNBest(mem), 0);
  EXPECT_EQ(GetMaxFrames(mem), 200);
  EXPECT_EQ(mem.scorer.grammarLength(), 1);
  EXPECT_EQ(mem.cepstralMean[0], 14149);
  CloseASR(mem);
  EXPECT_TRUE(mem.models.network.empty());
}

// 6316 is the smallest size that opens, one more than the refused 6315. A recorded length above 50
// or below 0 is kept as 0, and so is a missing file.
TEST_F(EngineOperationsTest, MemorySizeAndGrammarLengthLimits) {
  SearchMemory small;
  EXPECT_EQ(OpenASR(grammar_->string(), 6315, small), 402);
  const struct {
    std::int32_t written, kept;
  } lengths[] = {{51, 0}, {-1, 0}, {50, 50}, {3, 3}};
  for (const auto& l : lengths) {
    writeLength(l.written);
    SearchMemory mem;
    ASSERT_EQ(OpenASR(grammar_->string(), 6316, mem), 100);
    EXPECT_EQ(mem.scorer.grammarLength(), l.kept) << l.written;
  }
  std::filesystem::remove(*grammar_ / "sent_len.bin");
  EXPECT_EQ(readGrammarLength(grammar_->string()), 0);
  // Restores the length of 1 that OpensWithTheDefaults expects from the shared grammar, whichever
  // test runs first.
  writeLength(1);
}

TEST_F(EngineOperationsTest, SettersStoreAndGettersReadBack) {
  SearchMemory mem;
  ASSERT_EQ(OpenASR(grammar_->string(), 80000, mem), 100);
  SetRecoPrune(mem, -15);
  EXPECT_EQ(mem.prune, -960);
  EXPECT_EQ(GetRecoPrune(mem), -15);
  SetRecoTransiWeight(mem, 2);
  EXPECT_EQ(mem.transitionWeight, 128);
  EXPECT_EQ(GetRecoTransiWeight(mem), 2);
  SetRecoJacRate(mem, 400);
  EXPECT_EQ(GetRecoJAC(mem)[0], 400);
  SetRecoSBC(mem, 7);
  EXPECT_EQ(GetRecoSBC(mem), 7);
  SetRecoCM(-50, 3, mem);
  std::int16_t adaptation = 0, nbest = 0;
  GetRecoCM(adaptation, nbest, mem);
  EXPECT_EQ(adaptation, -50);
  EXPECT_EQ(nbest, 3);
  // Values the engine does not keep come back as the caller's record held them.
  RecoEngine engine;
  RecoEngineOpen(engine);
  std::array<std::int16_t, 8> orm{1, 2, 3, 4, 5, 6, 7, 8};
  // The nines are not stored, and GetRecoORM leaves the caller's array untouched, so 1 to 8 must
  // survive.
  engine.SetRecoORM(mem, {9, 9, 9, 9, 9, 9, 9, 9});
  engine.GetRecoORM(mem, orm);
  EXPECT_EQ(orm, (std::array<std::int16_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
  // The limit itself is still accepted: 512 of 512 passes and 513 does not.
  EXPECT_EQ(cap_in_check("x", 512, 512), 1);
  EXPECT_EQ(cap_in_check("x", 513, 512), 0);
}

TEST_F(EngineOperationsTest, DamagedCompiledFilesNeverReadOutsideTheirBlocks) {
  const auto wav = *folder_ / "damaged.wav";
  ToneModel::writeRecording(wav, model_->sequence("ace"));
  // The standard fixes the sequence of mt19937 for a given seed, and the raw numbers are used
  // without a distribution, so each run damages the same bytes.
  std::mt19937 random(5);
  for (const char* file : {"net.bin", "hmm.bin", "mixture.bin", "tran.bin"}) {
    for (int round = 0; round < 6; ++round) {
      const auto copy = *folder_ / ("damaged-" + std::to_string(round));
      // Folder names depend on the round alone, so the copy made for the file before is still
      // there, and copying over existing files would fail.
      std::filesystem::remove_all(copy);
      std::filesystem::copy(*grammar_, copy);
      std::fstream f(copy / file, std::ios::in | std::ios::out | std::ios::binary);
      const auto size = static_cast<std::uint32_t>(std::filesystem::file_size(copy / file));
      for (int k = 0; k < 3; ++k) {
        // Offsets run from 2 to size - 1, so the first two bytes stay intact and the file keeps
        // its length. In a file of 10 bytes that is 2 to 9.
        f.seekp(static_cast<std::streamoff>(2 + random() % (size - 2)));
        f.put(static_cast<char>(random() % 256));
      }
      // Closing flushes the changed bytes to disk before sound_detect opens the file.
      f.close();
      std::optional<std::string> text;
      std::int16_t confidence = 0;
      sound_detect(copy.string(), 80000, wav.string(), (copy / "r.jac").string(), "", text, confidence);
      // Random damage may or may not be noticed, so three answers are accepted; -400 and -200 are
      // also the ones GetConfidenceScore gives without a usable score.
      EXPECT_TRUE(confidence == -3000 || confidence == -400 || confidence == -200) << file << " " << round;
    }
  }
}

}  // namespace engine_operations_test
}  // namespace asr
