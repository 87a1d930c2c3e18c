/*
 * Loads small compiled model folders and checks both the values that arrive in RecoModels and the
 * failures on damaged input. CompiledFolder holds the contents of a sound folder in memory; a test
 * changes or removes entries first, then calls write, which puts them on disk and returns the path
 * for load_models. The files refer to each other by position and number, so changing one value can
 * make another file's reference invalid, and the damage cases rely on this.
 */
#include "engines/recogniser/asr/ModelLoader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "RecoAudioFixtures.h"
#include "engines/recogniser/asr/VectorPacking.h"

namespace asr {
namespace model_loader_test {

using Values = std::vector<std::int16_t>;
namespace fs = std::filesystem;

constexpr int kStatic = 2;
// A whole vector is twice as wide as the static part, so two 16-bit values of it go into each
// packed word.
constexpr int kDim = 4;

// 16-bit means and variances before packing, with their packing shifts.
const std::vector<Values> kMeans = {{1000, -2000, 300, -40}, {5000, 70, -3333, 800}, {-12000, 9, 10, 2047}, {0, 1, -1, 255}};
const std::vector<Values> kVariances = {{3000, 2500, 1800, 900}, {20000, 16000, 300, 7}};
// There is one shift for each of the four values of a vector, and all vectors of a kind share
// them.
const Values kMeanShifts = {1, 1, 2, 4};
const Values kVarianceShifts = {0, 1, 0, 2};

// A compiled folder of a one-word grammar with two model sets, written value by
// value in the compiled layout (little-endian 16-bit values).
class CompiledFolder {
 public:
  // Apart from dim, config, scale and hmm2phone, each binary file starts with a count. For the
  // network, HMMs, transitions, positions, mixtures and constants it is the number of values that
  // follow, so an index into the file is one higher than the index after loading.
  CompiledFolder() {
    files_["dim.bin"] = {kStatic};
    files_["config.bin"] = {1, 1, 1};
    // The scale file holds the shifts of the means and then those of the variances, 4 + 4 = 8
    // values with no count in front.
    Values scale = kMeanShifts;
    scale.insert(scale.end(), kVarianceShifts.begin(), kVarianceShifts.end());
    files_["scale.bin"] = scale;
    files_["net.bin"] = {31, 4, 3, 2, 2, 2, 10, 14, 18, 22, 26, 0, 2, 1, 2, 0, 2, 0, 1,
                         0, static_cast<std::int16_t>(0x8001), 0, 0, 1, static_cast<std::int16_t>(0x8001), 0, 1,
                         0, static_cast<std::int16_t>(0x8002), 1, 2, 0};
    files_["hmm2phone.bin"] = {255, 7};
    // After the count of 16 come the positions of the four records, 4, 7, 10 and 13, counted
    // without the leading count. Each record is a transition position and two density numbers.
    files_["hmm.bin"] = {16, 4, 7, 10, 13, 0, 0, 1, 0, 2, 3, 0, 0, 1, 0, 2, 3};
    files_["tran.bin"] = {9, 3, 0, 1, 0, 0, 1, 2, 0, 0};
    // The four positions are where each density's record starts in the mixture block below. They
    // follow from the record lengths: 4, 7, 4 and 4 values give 0, 4, 11 and 15.
    files_["pdf.bin"] = {4, 0, 4, 11, 15};
    // A record is its component count and then weight, mean number and variance number for each
    // component. The second density has two components and so takes 1 + 2 * 3 = 7 values; all four
    // together make the 19 in front.
    files_["mixture.bin"] = {19, 1, -10, 0, 0, 2, -20, 1, 1, -30, 2, 0, 1, -5, 3, 1, 1, 0, 3, 0};
    files_["mu.bin"] = packed(kMeans, kMeanShifts);
    files_["var.bin"] = packed(kVariances, kVarianceShifts);
    // One constant for each of the two variances.
    files_["gconst.bin"] = {2, 123, -45};
    text_["word.lis"] = "_SIL\nhello\n";
    text_["monophone.list"] = "sil\naa\n\nb\n";
  }

  // The count of vectors comes first, not the number of words: four means give 4 and then 4 * 2
  // words.
  static Values packed(const std::vector<Values>& vectors, const Values& shifts) {
    Values out = {static_cast<std::int16_t>(vectors.size())};
    for (const Values& v : vectors) {
      std::int16_t words[kStatic];
      vector_packing(v.data(), words, shifts.data(), kStatic);
      out.insert(out.end(), words, words + kStatic);
    }
    return out;
  }

  // The reference allows changes in place, which must happen before write. A name not yet present
  // is created empty.
  Values& values(const std::string& name) { return files_[name]; }
  std::string& text(const std::string& name) { return text_[name]; }
  // Only the contents in memory are dropped, so a file already written stays on disk.
  void remove(const std::string& name) {
    files_.erase(name);
    text_.erase(name);
  }

  // Writes the folder and returns its path ending in "/".
  std::string write() {
    // Each value is split by hand into low and high byte, so the files are the same on every
    // machine: -2 becomes FE FF.
    for (const auto& [name, values] : files_) {
      std::ofstream out(dir_ / name, std::ios::binary);
      for (std::int16_t v : values) {
        const char bytes[2] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
        out.write(bytes, 2);
      }
    }
    for (const auto& [name, text] : text_) std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_.path().string() + "/";
  }

 private:
  testing::ScratchFolder dir_;
  std::map<std::string, Values> files_;
  std::map<std::string, std::string> text_;
};

TEST(ModelLoader, LoadsACompiledFolder) {
  CompiledFolder folder;
  RecoModels m;
  ASSERT_EQ(load_models(folder.write(), m), kModelLoadSuccess);
  EXPECT_EQ(m.staticCount, kStatic);
  EXPECT_EQ(m.hmmTotal(), 4);
  EXPECT_EQ(m.symbolCount(), 3);
  EXPECT_EQ(m.network.size(), 31u);
  EXPECT_EQ(m.wordNames, (std::vector<std::string>{"_SIL", "hello"}));
  EXPECT_EQ(m.hmmToPhone[0], 255);
  EXPECT_EQ(m.hmmToPhone[1], 7);
  EXPECT_STREQ(m.phoneNames[0].data(), "sil");
  EXPECT_STREQ(m.phoneNames[1].data(), "aa");
  EXPECT_STREQ(m.phoneNames[2].data(), "b");  // the empty line takes no slot
  // Slots beyond the listed phones hold "-".
  EXPECT_STREQ(m.phoneNames[3].data(), "-");
  // The counts in front of the files are not kept, so 16 values remain of the 17 in the file.
  EXPECT_EQ(m.hmms.size(), 16u);
  EXPECT_EQ(m.transitions[0], 3);
  EXPECT_EQ(m.densityCount, 4);
  EXPECT_EQ(m.densityPositions[2], 11);
  // Position 11 is the third density, whose record starts with its component count of 1.
  EXPECT_EQ(m.mixtures[11], 1);
  EXPECT_EQ(m.meanCount, 4);
  EXPECT_EQ(m.varianceCount, 2);
  EXPECT_EQ(m.perMeanCache, Values(4, 0));
  EXPECT_EQ(m.gconsts, (Values{123, -45}));
  EXPECT_EQ(m.meanShifts, kMeanShifts);
  // Each unpacked value is the original rounded to the coding grid of its shift.
  for (int v = 0; v < 4; ++v)
    for (int j = 0; j < kDim; ++j)
      EXPECT_EQ(m.means[v * kDim + j], nbr_coding(kMeans[v][j], kMeanShifts[j]) >> kMeanShifts[j]) << v << "," << j;
  for (int v = 0; v < 2; ++v)
    for (int j = 0; j < kDim; ++j)
      EXPECT_EQ(m.variances[v * kDim + j], nbr_coding(kVariances[v][j], kVarianceShifts[j]) >> kVarianceShifts[j]);
  EXPECT_EQ(m.baseMeans, m.means);
}

TEST(ModelLoader, SixteenBitModelsAreReadDirectly) {
  CompiledFolder folder;
  // The first two values switch packing off for means and variances, and no scale file is needed
  // then. Each vector is now stored with all four values instead of two words.
  folder.values("config.bin") = {0, 0, 1};
  folder.remove("scale.bin");
  Values mu = {4};
  for (const Values& v : kMeans) mu.insert(mu.end(), v.begin(), v.end());
  folder.values("mu.bin") = mu;
  Values var = {2};
  for (const Values& v : kVariances) var.insert(var.end(), v.begin(), v.end());
  folder.values("var.bin") = var;
  RecoModels m;
  ASSERT_EQ(load_models(folder.write(), m), kModelLoadSuccess);
  // Without packing there is no rounding, so the values come back exactly.
  EXPECT_EQ(Values(m.means.begin(), m.means.begin() + 4), kMeans[0]);
  EXPECT_TRUE(m.meanShifts.empty());
}

TEST(ModelLoader, WindowsLineEndsAndEmptyWordLists) {
  CompiledFolder crlf;
  crlf.text("word.lis") = "_SIL\r\nhello\r\n";
  RecoModels m;
  ASSERT_EQ(load_models(crlf.write(), m), kModelLoadSuccess);
  EXPECT_EQ(m.wordNames, (std::vector<std::string>{"_SIL", "hello"}));

  CompiledFolder noWords;
  // The count in front of the file shifts the indices by one, so this is network value 2 after
  // loading. With no words announced, the word list may be absent.
  noWords.values("net.bin")[3] = 0;  // word count 0
  noWords.remove("word.lis");
  // The models loaded above are reused on purpose: the empty list below shows that a load replaces
  // the earlier words.
  ASSERT_EQ(load_models(noWords.write(), m), kModelLoadSuccess);
  EXPECT_TRUE(m.wordNames.empty());
}

TEST(ModelLoader, OptionalFilesAndAlternatives) {
  CompiledFolder folder;
  folder.remove("hmm2phone.bin");
  folder.remove("monophone.list");
  folder.remove("config.bin");  // read as packed: scale.bin is then needed and present
  const std::string path = folder.write();
  RecoModels m;
  ASSERT_EQ(load_models(path, m), kModelLoadSuccess);
  // Without the phone map every entry reads as 0 instead of failing the load.
  EXPECT_EQ(m.hmmToPhone[1], 0);
  for (const auto& name : m.phoneNames) EXPECT_STREQ(name.data(), "-");
  // An explicit network path, and no network at all.
  fs::copy_file(path + "net.bin", path + "other.net");
  fs::remove(path + "net.bin");
  // The network is required by default. It can be given as a separate path, or left out by passing
  // true as the third argument.
  EXPECT_EQ(load_models(path, m), kModelLoadFailure);
  EXPECT_EQ(load_models(path, m, false, path + "other.net"), kModelLoadSuccess);
  EXPECT_EQ(load_models(path, m, true), kModelLoadSuccess);
  // The load before this one did have a network, so this also shows that nothing of it remains.
  EXPECT_FALSE(m.hasNetwork());
  EXPECT_TRUE(m.wordNames.empty());
}

TEST(ModelLoader, DamagedFoldersFail) {
  struct Case {
    const char* what;
    void (*damage)(CompiledFolder&);
  };
  // The comments in the constructor give the meaning of each index. Mean 4 and variance 2 are the
  // first numbers past the four means and two variances. Position 17 lies inside the block but
  // reads a component count of 3 there, which would need 10 values where 2 are left. The short
  // word list lacks only its last line end. The cut transition record claims 4 states in the room
  // of 3.
  const Case cases[] = {
      {"no dim.bin", [](CompiledFolder& f) { f.remove("dim.bin"); }},
      {"dim 0", [](CompiledFolder& f) { f.values("dim.bin") = {0}; }},
      {"short config", [](CompiledFolder& f) { f.values("config.bin") = {1}; }},
      {"packed without scale", [](CompiledFolder& f) { f.remove("scale.bin"); }},
      {"no config and no scale", [](CompiledFolder& f) { f.remove("config.bin"); f.remove("scale.bin"); }},
      {"short scale", [](CompiledFolder& f) { f.values("scale.bin").resize(7); }},
      {"scale shift past the width", [](CompiledFolder& f) { f.values("scale.bin")[1] = 64; }},
      {"negative scale shift", [](CompiledFolder& f) { f.values("scale.bin")[6] = -1; }},
      {"no net", [](CompiledFolder& f) { f.remove("net.bin"); }},
      {"short net", [](CompiledFolder& f) { f.values("net.bin").resize(20); }},
      {"short word list", [](CompiledFolder& f) { f.text("word.lis") = "_SIL\nhello"; }},
      {"short mu", [](CompiledFolder& f) { f.values("mu.bin").pop_back(); }},
      {"negative mean count", [](CompiledFolder& f) { f.values("mu.bin")[0] = -1; }},
      {"no var", [](CompiledFolder& f) { f.remove("var.bin"); }},
      {"short hmm", [](CompiledFolder& f) { f.values("hmm.bin").pop_back(); }},
      {"no tran", [](CompiledFolder& f) { f.remove("tran.bin"); }},
      {"short pdf", [](CompiledFolder& f) { f.values("pdf.bin").pop_back(); }},
      {"short mixture", [](CompiledFolder& f) { f.values("mixture.bin").pop_back(); }},
      {"no gconst", [](CompiledFolder& f) { f.remove("gconst.bin"); }},
      {"mean out of range", [](CompiledFolder& f) { f.values("mixture.bin")[3] = 4; }},
      {"variance out of range", [](CompiledFolder& f) { f.values("mixture.bin")[4] = 2; }},
      {"density past the mixtures", [](CompiledFolder& f) { f.values("pdf.bin")[4] = 19; }},
      {"density running off the end", [](CompiledFolder& f) { f.values("pdf.bin")[4] = 17; }},
      {"hmm record outside the block", [](CompiledFolder& f) { f.values("hmm.bin")[1] = 17; }},
      {"hmm transition outside", [](CompiledFolder& f) { f.values("hmm.bin")[5] = 9; }},
      {"hmm names a missing density", [](CompiledFolder& f) { f.values("hmm.bin")[6] = 4; }},
      {"transition record cut short", [](CompiledFolder& f) { f.values("tran.bin") = {9, 4, 0, 0, 0, 0, 0, 0, 0, 0}; }},
      {"too few Gaussian constants", [](CompiledFolder& f) { f.values("gconst.bin") = {1, 5}; }},
  };
  for (const Case& c : cases) {
    // Every case starts from a sound folder, and the damage is done before write, so exactly one
    // thing is wrong on disk.
    CompiledFolder folder;
    c.damage(folder);
    RecoModels m;
    EXPECT_EQ(load_models(folder.write(), m), kModelLoadFailure) << c.what;
    // A failed load must leave the models empty and not partly filled, whichever file it stopped
    // at.
    EXPECT_EQ(m.staticCount, 0) << c.what;
    EXPECT_TRUE(m.means.empty()) << c.what;
  }
}

TEST(ModelLoader, Helpers) {
  CompiledFolder folder;
  const std::string path = folder.write();
  EXPECT_EQ(load_n_mfcc(path + "dim.bin"), kStatic);
  EXPECT_EQ(load_n_mfcc(path + "missing.bin"), 0);
  bool meansPacked = false, variancesPacked = false;
  // A missing config file is not a failure; both kinds of vectors are then taken to be packed.
  EXPECT_EQ(load_model_config(path + "missing.bin", meansPacked, variancesPacked), kModelLoadSuccess);
  EXPECT_TRUE(meansPacked && variancesPacked);
  RecoModels m;
  m.staticCount = 4;  // needs 16 shift values, the file holds 8
  EXPECT_EQ(load_scales(path + "scale.bin", m), kModelScalesFailure);
  // The file holds ten values; the first is the count and is not part of the result.
  EXPECT_EQ(load_model_file(path + "tran.bin")->size(), 9u);
  EXPECT_FALSE(load_model_file(path + "missing.bin"));
}

}  // namespace model_loader_test
}  // namespace asr
