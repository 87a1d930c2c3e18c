// The filler's best component found with early exits scores every frame as
// trying each component in full does: over the frames of recordings against the
// tone model's filler, and over drawn frames against a filler with the 16-bit
// edges and a negative inverse variance (scored in full).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "ToneModel.h"
#include "ToneModelFixture.h"
#include "engines/recogniser/asr/GaussianDistance.h"
#include "engines/recogniser/asr/ModelLoader.h"
#include "engines/recogniser/asr/engine/FillerScorer.h"
#include "engines/recogniser/asr/engine/ObservationScorer.h"

namespace asr {
namespace filler_scorer_test {

using testing::ToneModel;

// Every component in full with the plain distance loop.
std::int16_t everyComponent(const std::int16_t* features, int density, const RecoModels& m) {
  const std::int16_t* record = m.mixtures.data() + m.densityPositions[static_cast<std::size_t>(density)];
  std::int32_t best = -32768;
  for (int k = 0; k < record[0]; ++k) {
    const std::int16_t* c = record + 1 + 3 * k;
    const std::int16_t* mean = m.means.data() + static_cast<std::size_t>(c[1]) * static_cast<std::size_t>(m.dim());
    const std::int16_t* iv = m.variances.data() + static_cast<std::size_t>(c[2]) * static_cast<std::size_t>(m.dim());
    const std::int64_t s = distanceScore(weightedDistance(features, mean, iv, 0, m.dim()), m.gconsts[static_cast<std::size_t>(c[2])]);
    best = std::max<std::int32_t>(best, std::clamp<std::int64_t>(s, -32768, 32767) + c[0]);
  }
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(best, -32768, 32767));
}

int fillerDensity(const RecoModels& m) {
  for (int d = 0; d < m.densityCount; ++d) {
    if (m.mixtures[static_cast<std::size_t>(m.densityPositions[static_cast<std::size_t>(d)])] > ObservationScorer::kFillerComponents) return d;
  }
  return -1;
}

class FillerScorerTest : public testing::ToneModelFixture {};

TEST_F(FillerScorerTest, RecordedFramesScoreAsEveryComponentInFull) {
  RecoModels m;
  ASSERT_EQ(load_models(grammar_->string() + "/", m), 100);
  const int density = fillerDensity(m);
  ASSERT_GE(density, 0);
  FillerScorer filler;
  filler.prepare(m, density);
  int frames = 0;
  for (const auto& [words, name] : {std::pair{"ace bad", "tones"}, std::pair{"edcba abcde", "long-tones"}}) {
    for (const auto& frame : model_->features(model_->sequence(words), name)) {
      ASSERT_EQ(filler.best(frame.data()), everyComponent(frame.data(), density, m)) << name << " frame " << frames;
      ++frames;
    }
  }
  EXPECT_GT(frames, 100);
}

// A filler of 48 components over kDim dimensions with drawn means, inverse variances, weights
// and Gaussian constants.
RecoModels drawnFiller(std::mt19937& random, bool negativeVariance, int kDim) {
  constexpr int kComponents = 48;
  RecoModels m;
  m.staticCount = static_cast<std::int16_t>(kDim / 2);
  std::uniform_int_distribution<int> value(-6000, 6000), inverse(0, 9000), weight(-900, 0), gconst(-3000, 3000);
  for (int i = 0; i < kComponents * kDim; ++i) m.means.push_back(static_cast<std::int16_t>(value(random)));
  for (int i = 0; i < 4 * kDim; ++i) m.variances.push_back(static_cast<std::int16_t>(inverse(random)));
  if (negativeVariance) m.variances[7] = -40;
  for (int v = 0; v < 4; ++v) m.gconsts.push_back(static_cast<std::int16_t>(gconst(random)));
  m.mixtures.push_back(kComponents);
  for (int k = 0; k < kComponents; ++k) {
    m.mixtures.insert(m.mixtures.end(), {static_cast<std::int16_t>(weight(random)), static_cast<std::int16_t>(k),
                                         static_cast<std::int16_t>(k % 4)});
  }
  m.densityPositions = {0};
  m.meanCount = kComponents;
  m.varianceCount = 4;
  m.densityCount = 1;
  return m;
}

TEST(FillerScorer, DrawnFramesAndEdgesScoreAsEveryComponentInFull) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> near(-7000, 7000), any(-32768, 32767);
  // Dimensions without a head span, with a head of eight, and with a head of sixteen.
  for (const int dim : {6, 10, 20, 26, 32})
  for (const bool negativeVariance : {false, true}) {
    const RecoModels m = drawnFiller(random, negativeVariance, dim);
    FillerScorer filler;
    filler.prepare(m, 0);
    for (int frame = 0; frame < 400; ++frame) {
      std::vector<std::int16_t> features(static_cast<std::size_t>(dim));
      for (auto& f : features) f = static_cast<std::int16_t>(frame % 7 == 0 ? any(random) : near(random));
      if (frame % 50 == 0) std::fill(features.begin(), features.end(), frame % 100 == 0 ? -32768 : 32767);
      ASSERT_EQ(filler.best(features.data()), everyComponent(features.data(), 0, m))
          << dim << " " << negativeVariance << " " << frame;
    }
  }
}

}  // namespace filler_scorer_test
}  // namespace asr
