// The recogniser's vectorised component distance against its plain loop, on every component of
// the trained model set and frames of a spoken recording, as the recogniser computes them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "amtrain/FeatureReader.h"
#include "engines/recogniser/asr/ComponentDistance.h"
#include "engines/recogniser/compiler/ModelSet.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const std::string kModels = std::string(PARLORA_SOURCE_DIR) + "/resources/Data/Lang/Models";

// The (mean, variance) pairs of every component of every density.
std::set<std::pair<int32_t, int32_t>> componentsOf(const ModelSet& models) {
  std::set<std::pair<int32_t, int32_t>> pairs;
  std::vector<ModelSet::Component> components;
  for (int32_t d = 0; d < models.densityCount(); ++d) {
    if (!models.components(d, components)) continue;
    for (const auto& c : components) pairs.emplace(c.mean, c.variance);
  }
  return pairs;
}

// Features of a sentence spoken by espeak-ng, or none when the tools are missing.
std::optional<amtrain::FeatureSequence> spokenFeatures(int staticCount) {
  TempDir folder("component-distance");
  const fs::path raw = folder.path() / "raw.wav", narrow = folder.path() / "speech.wav";
  const std::string speak = "espeak-ng -w '" + raw.string() + "' 'my friend and I like to read books' 2>/dev/null";
  const std::string resample =
      "sox -R '" + raw.string() + "' -r 8000 -c 1 -b 16 -e signed-integer '" + narrow.string() + "' 2>/dev/null";
  if (std::system(speak.c_str()) != 0 || std::system(resample.c_str()) != 0) return std::nullopt;
  return amtrain::FeatureReader(staticCount).read(narrow.string());
}

TEST(ComponentDistanceTest, TheFastFormGivesTheSameBitsOnEveryComponentOfTheTrainedModels) {
  ModelSet models;
  ASSERT_EQ(models.load(kModels), 0);
  const int dim = models.config().dim;
  const auto features = spokenFeatures(models.config().staticCount);
  ASSERT_TRUE(features && features->frames() > 50);
  ASSERT_EQ(features->dim, dim);
  const auto pairs = componentsOf(models);
  ASSERT_GT(pairs.size(), 1000u);
  const auto fast = asr::ComponentDistance::fastest();
  int differing = 0;
  for (int t = 0; t < features->frames(); t += 3) {
    for (const auto& [m, v] : pairs) {
      const auto mean = models.mean(m), variance = models.variance(v);
      const auto* o = features->frame(t);
      differing += fast(o, mean.data(), variance.data(), dim) !=
                   asr::ComponentDistance::scalar(o, mean.data(), variance.data(), dim);
    }
  }
  EXPECT_EQ(differing, 0) << "with the " << asr::ComponentDistance::fastestName() << " form";
}

TEST(ComponentDistanceTest, TheFastFormSaturatesAndRoundsAsThePlainLoopAtTheEdgesOfTheRange) {
  // Differences beyond 16 bits, squares at the rounding step, negative and extreme inverse
  // variances, and lengths that leave a remainder after the eight-wide steps.
  const std::vector<int16_t> edges{-32768, -32767, -16384, -182, -181, -1, 0, 1, 181, 182, 16383, 32767};
  const auto fast = asr::ComponentDistance::fastest();
  for (int dim : {1, 7, 8, 16, 19, 32}) {
    std::vector<int16_t> o(dim), mean(dim), variance(dim);
    for (size_t a = 0; a < edges.size(); ++a) {
      for (size_t b = 0; b < edges.size(); ++b) {
        for (int j = 0; j < dim; ++j) {
          o[j] = edges[(a + j) % edges.size()];
          mean[j] = edges[(b + 3 * j) % edges.size()];
          variance[j] = edges[(a + b + j) % edges.size()];
        }
        EXPECT_EQ(fast(o.data(), mean.data(), variance.data(), dim),
                  asr::ComponentDistance::scalar(o.data(), mean.data(), variance.data(), dim))
            << "dim " << dim << " edges " << a << "," << b;
      }
    }
  }
}

}  // namespace
