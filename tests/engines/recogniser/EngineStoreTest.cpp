// The models and search area one closed engine leaves to the next: an engine opened on kept
// storage recognises exactly as one opened on storage of its own, and a folder compiled anew is
// read anew.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "EngineRunner.h"
#include "RecoAudioFixtures.h"
#include "ToneModel.h"
#include "ToneModelFixture.h"
#include "engines/recogniser/asr/FolderFiles.h"
#include "engines/recogniser/asr/ModelLoader.h"
#include "engines/recogniser/asr/engine/EngineOperations.h"
#include "engines/recogniser/asr/engine/EngineStatus.h"

namespace asr {
namespace engine_store_test {

namespace fs = std::filesystem;

// Compares array by array, so a failure names the one that differs. Both means and baseMeans are
// checked: the compensation rewrites means while an engine runs, so kept storage must have it back
// at the loaded values before the next use.
void expectSameModels(const RecoModels& a, const RecoModels& b) {
  EXPECT_EQ(a.network, b.network);
  EXPECT_EQ(a.wordNames, b.wordNames);
  EXPECT_EQ(a.hmms, b.hmms);
  EXPECT_EQ(a.means, b.means);
  EXPECT_EQ(a.baseMeans, b.baseMeans);
  EXPECT_EQ(a.variances, b.variances);
  EXPECT_EQ(a.mixtures, b.mixtures);
  EXPECT_EQ(a.gconsts, b.gconsts);
  EXPECT_EQ(a.perMeanCache, b.perMeanCache);
}

class EngineStoreTest : public testing::ToneModelFixture {
 protected:
  static fs::path recording(const testing::Samples& samples, const std::string& name) {
    const fs::path wav = *folder_ / name;
    testing::ToneModel::writeRecording(wav, samples);
    return wav;
  }
  // An engine opened and run on `grammar` and closed again, leaving its storage to the store;
  // returns where its models' means as loaded were.
  static const std::int16_t* runAndClose(const fs::path& grammar, const fs::path& wav,
                                         BeamSearch::Capacities capacities = {}) {
    SearchMemory mem;
    mem.capacities = capacities;
    EXPECT_EQ(OpenASR(grammar.string(), 80000, mem), eRecoEngineSuccess);
    testing::runUtterance(mem, wav);
    // The address is taken before CloseASR, which hands the storage on and leaves this memory's
    // models empty. Callers only compare it and never read through it.
    const std::int16_t* means = mem.models.baseMeans.data();
    CloseASR(mem);
    return means;
  }
};

TEST_F(EngineStoreTest, KeptStorageRecognisesAsStorageOfItsOwn) {
  // A noisy start makes the compensation rewrite many means of the engine that leaves them.
  const fs::path noisy = recording(testing::concat({testing::whiteNoise(4000, 3000, 5), model_->sequence("bad ace")}), "n.wav");
  const fs::path clean = recording(model_->sequence("ace bad"), "c.wav");
  const struct {
    const char* what;
    BeamSearch::Capacities before, now;
  } cases[] = {
      {"same capacities", {}, {}},
      {"a smaller search area after a larger one", {}, {96, 26000, 16261, 40, 2730, 2730}},
      {"a larger search area after a smaller one", {48, 26000, 16261, 24, 2730, 2730}, {}},
  };
  for (const auto& c : cases) {
    const std::int16_t* keptMeans = runAndClose(*grammar_, noisy, c.before);
    SearchMemory kept, own;  // the first takes the kept storage, the second finds none left
    kept.capacities = own.capacities = c.now;
    ASSERT_EQ(OpenASR(grammar_->string(), 80000, kept), eRecoEngineSuccess) << c.what;
    ASSERT_EQ(OpenASR(grammar_->string(), 80000, own), eRecoEngineSuccess) << c.what;
    // The same address proves that the storage was really reused; without this check two fresh
    // loads would pass the rest of the test.
    EXPECT_EQ(kept.models.baseMeans.data(), keptMeans) << c.what;
    expectSameModels(kept.models, own.models);
    // The earlier run used this search area, so its peak must be back at zero before the new
    // engine searches.
    EXPECT_EQ(kept.search.peakUse(), 0) << c.what;
    // Both engines run the noisy recording first, so the clean one also compares them after an
    // utterance has rewritten their means.
    for (const fs::path& wav : {noisy, clean}) {
      const int keptStatus = testing::runUtterance(kept, wav);
      EXPECT_EQ(keptStatus, testing::runUtterance(own, wav)) << c.what;
      EXPECT_EQ(testing::recognisedWords(kept), testing::recognisedWords(own)) << c.what;
      EXPECT_EQ(GetTotalScore(kept), GetTotalScore(own)) << c.what;
      EXPECT_EQ(GetSearchMemorySize(kept), GetSearchMemorySize(own)) << c.what;
      EXPECT_EQ(kept.models.means, own.models.means) << c.what;
    }
    CloseASR(kept);
    EXPECT_TRUE(kept.models.network.empty());
  }
}

TEST_F(EngineStoreTest, AFolderCompiledAnewIsReadAnew) {
  const fs::path wav = recording(model_->sequence("bad"), "b.wav");
  const fs::path folder = model_->compile("ace bad", "recompiled");
  const std::int16_t* first = runAndClose(folder, wav);
  // The same folder name is compiled again with another grammar, so the path still matches what
  // the store was left with while the bytes do not.
  model_->compile("bad", "recompiled");
  SearchMemory mem;
  ASSERT_EQ(OpenASR(folder.string(), 80000, mem), eRecoEngineSuccess);
  RecoModels read;
  ASSERT_EQ(load_models(folder.string() + "/", read), 100);
  EXPECT_NE(mem.models.baseMeans.data(), first);
  expectSameModels(mem.models, read);
  EXPECT_EQ(testing::runUtterance(mem, wav), eRecoEngineSuccess);
  EXPECT_EQ(testing::recognisedWords(mem), "bad");
}

TEST_F(EngineStoreTest, FolderFilesAreEqualOnlyWithTheSameBytesInEveryFile) {
  const std::string folder = grammar_->string() + "/";
  const FolderFiles before = FolderFiles::read(folder);
  ASSERT_TRUE(before[FolderFiles::kMeans].has_value());
  EXPECT_EQ(FolderFiles::read(folder), before);
  const struct {
    // Covers altered, emptied and removed files. One that was not there to begin with is created
    // by its change, which must count as a difference too.
    const char* file;
    std::string bytes;  // what the file holds for the change, or "-" to remove it
  } changes[] = {{"mu.bin", "changed"}, {"word.lis", ""}, {"gconst.bin", "-"}, {"monophone.list", "aa\n"}};
  for (const auto& c : changes) {
    const fs::path path = *grammar_ / c.file;
    const std::optional<std::string> original = FolderFiles::readFile(path.string());
    if (c.bytes == "-") {
      fs::remove(path);
    } else {
      std::ofstream(path, std::ios::binary) << c.bytes;
    }
    EXPECT_NE(FolderFiles::read(folder), before) << c.file;
    if (original) {
      std::ofstream(path, std::ios::binary) << *original;
    } else {
      fs::remove(path);
    }
    // Rewriting the old bytes must restore equality although the file is newer, so the comparison
    // rests on content. It also gives the next change the same starting point.
    EXPECT_EQ(FolderFiles::read(folder), before) << c.file;
  }
}

TEST(FolderFiles, ReadsAWholeFileOrNothing) {
  testing::ScratchFolder folder;
  std::string large(100000, '\0');
  // Multiplying by 7, which is odd, runs through all 256 byte values before repeating, zero and
  // line ends among them, so a read that stops at or translates a byte shows up.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7);
  std::ofstream(folder / "large", std::ios::binary) << large;
  std::ofstream(folder / "empty", std::ios::binary);
  EXPECT_EQ(FolderFiles::readFile((folder / "large").string()), large);
  // An empty file gives an empty string and a missing one gives nullopt, so the two stay
  // distinguishable.
  EXPECT_EQ(FolderFiles::readFile((folder / "empty").string()), std::string());
  EXPECT_EQ(FolderFiles::readFile((folder / "missing").string()), std::nullopt);
}

}  // namespace engine_store_test
}  // namespace asr
