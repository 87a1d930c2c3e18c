// The loader reads back what the grammar compiler writes, on the application's language data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "RecoAudioFixtures.h"
#include "engines/recogniser/asr/GaussianScore.h"
#include "engines/recogniser/asr/ModelLoader.h"
#include "engines/recogniser/asr/VectorPacking.h"
#include "engines/recogniser/compiler/CallFlex.h"
#include "support/TestPaths.h"

namespace asr {
namespace model_loader_round_trip_test {

const std::string kDataFolder = std::string(PARLORA_RESOURCES_DIR) + "/Data";
// The pointer refers to the buffer of kDataFolder, so it must be defined after that string and
// holds only while the string stays unchanged. Within one source file such objects are initialised
// in the order of their definition.
const char* const kData = kDataFolder.c_str();

// Pairs of bytes become little-endian signed values, so F4 FF gives -12. A single byte left at the
// end is ignored, and a missing file gives an empty vector.
std::vector<std::int16_t> rawValues(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<std::int16_t> values;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) values.push_back(static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8));
  return values;
}

class ModelLoaderRoundTrip : public ::testing::Test {
 protected:
  // The compiler writes into the scratch folder and the loader reads from the same place.
  // load_models puts file names directly behind its path, hence the added slash. A failed ASSERT
  // leaves only this helper, not the test.
  void compileAndLoad(const std::string& words) {
    const std::string grammar = "start(_S). _S --->  " + words + " | _FILL.";
    ASSERT_EQ(CallFlex(kData, grammar.c_str(), dir_.path().c_str(), "Lang"), 0);
    ASSERT_EQ(load_models(dir_.path().string() + "/", models_), kModelLoadSuccess);
  }

  testing::ScratchFolder dir_;
  RecoModels models_;
};

TEST_F(ModelLoaderRoundTrip, ReadsTheNetworkAndWordsTheCompilerWrote) {
  compileAndLoad("hello world");
  EXPECT_EQ(models_.wordNames, (std::vector<std::string>{"_SIL", "hello", "world", "_FILL", "hello+1"}));
  EXPECT_EQ(models_.wordCount(), 5);
  const std::int16_t sets = models_.network[3];
  const std::int16_t entries = models_.network[4];
  // Every set of densities has its own HMM for each entry, so the total is the product of the two
  // header values.
  EXPECT_EQ(models_.hmmTotal(), sets * entries);
  EXPECT_EQ(models_.network[5], models_.symbolCount() + 7);  // start list position
  EXPECT_EQ(models_.hmms[0], models_.hmmTotal());             // first record position
  EXPECT_EQ(models_.hmmToPhone[0], 255);                      // the silence entry
}

TEST_F(ModelLoaderRoundTrip, EveryHmmNamesLoadedTransitionsAndDensities) {
  compileAndLoad("apple | banana | zebra");
  for (int h = 0; h < models_.hmmTotal(); ++h) {
    const int record = models_.hmms[h];
    // A record starts with the position of its transition block, followed by one density number
    // for each state but the last. With 3 states it holds 3 values: the transition position and
    // two densities.
    const int transition = models_.hmms[record];
    // The position must be checked before it is used as an index on the next line.
    ASSERT_LT(transition, static_cast<int>(models_.transitions.size()));
    const int states = models_.transitions[transition];
    ASSERT_GE(states, 2);
    for (int k = 0; k < states - 1; ++k) {
      const int density = models_.hmms[record + 1 + k];
      EXPECT_GE(density, 0);
      EXPECT_LT(density, models_.densityCount);
    }
  }
}

TEST_F(ModelLoaderRoundTrip, UnpackedMeansAndVariancesRepackToTheCompiledWords) {
  compileAndLoad("good morning");
  const int n = models_.staticCount;
  // The test needs packed models: without shifts there is nothing to repack, and the helper below
  // would read from an empty vector.
  ASSERT_FALSE(models_.meanShifts.empty());
  // It rebuilds the file as the compiler wrote it: the vector count first, then n words per
  // vector. Each vector has 2 * n values, two to a word, so equality with the raw file shows that
  // unpacking lost nothing that was stored.
  auto repacked = [&](const std::vector<std::int16_t>& vectors, const std::vector<std::int16_t>& shifts, int count) {
    std::vector<std::int16_t> out = {static_cast<std::int16_t>(count)};
    std::vector<std::int16_t> words(n);
    for (int v = 0; v < count; ++v) {
      vector_packing(vectors.data() + v * 2 * n, words.data(), shifts.data(), n);
      out.insert(out.end(), words.begin(), words.end());
    }
    return out;
  };
  EXPECT_EQ(repacked(models_.means, models_.meanShifts, models_.meanCount), rawValues(dir_.path() / "mu.bin"));
  EXPECT_EQ(repacked(models_.variances, models_.varianceShifts, models_.varianceCount), rawValues(dir_.path() / "var.bin"));
}

TEST_F(ModelLoaderRoundTrip, EveryDensityScoresAnObservation) {
  compileAndLoad("open the window");
  for (int d = 0; d < models_.densityCount; ++d) {
    // The observation is the mean of the density's first component: a density far from every
    // observation would saturate and name no component.
    const std::int16_t* record = models_.mixtures.data() + models_.densityPositions[d];
    // A mixture record is a component count followed by weight, mean and variance for each
    // component, so index 2 is the mean number of the first one. Means lie end to end, dim()
    // values each.
    const std::int16_t* mean = models_.means.data() + static_cast<std::size_t>(record[2]) * models_.dim();
    const std::vector<std::int16_t> observation(mean, mean + models_.dim());
    // The start value of -1 is no valid component, so the check below shows that the scoring chose
    // one.
    int component = -1;
    const std::int16_t best = hlr_gauss_obs_score_f(observation.data(), d, kGaussBestComponent, component, models_.dim(), models_);
    EXPECT_GE(component, 0) << d;
    int unused = 0;
    // Adding up all components can only raise the score above that of the best one; the 1 allows
    // for rounding.
    EXPECT_GE(hlr_gauss_obs_score_f(observation.data(), d, kGaussLogAdd, unused, models_.dim(), models_), best - 1) << d;
  }
}

TEST_F(ModelLoaderRoundTrip, ALongSentencesDensitiesBeyondSignedSixteenBitPositionsLoad) {
  // Fifty different words: their densities fill more of the mixture block than a signed 16-bit
  // position reaches; the positions are written unsigned, as the block's count is.
  compileAndLoad(
      "my grandmother keeps seven yellow chickens behind her wooden farmhouse while our clever neighbour "
      "quietly paints purple flowers along the narrow river bank every sunny thursday afternoon before "
      "dinner because autumn evenings bring cold rain thunder and lightning across distant mountains "
      "where hungry foxes chase small rabbits through frozen meadows toward golden village gates");
  // This guards the test itself: with a smaller mixture block the positions would fit into signed
  // 16 bits and the rest would prove nothing.
  ASSERT_GT(models_.mixtures.size(), 32768u);
  const std::size_t last = models_.densityPositions.back();
  EXPECT_GT(last, 32767u);
  // The last record must end exactly at the end of the block: one count plus three values per
  // component. A position misread as negative or cut short would miss it.
  EXPECT_EQ(last + 1 + 3 * static_cast<std::size_t>(models_.mixtures[last]), models_.mixtures.size());
}

}  // namespace model_loader_round_trip_test
}  // namespace asr
