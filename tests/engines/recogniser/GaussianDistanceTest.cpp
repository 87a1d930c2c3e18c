// The eight-dimension distance (SSE2 where there is SSE2, with or without its
// first dimensions), the sixteen-dimension one and the whole sum over sixteen or more
// dimensions (AVX2 where the processor has it, and its fixed twenty-dimension form, one vector or
// four at a time) and the sums over spans of any length give the plain loop's sums bit for bit,
// the 16-bit edges included.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "engines/recogniser/asr/GaussianDistance.h"

namespace asr {
namespace gaussian_distance_test {

using Vector = std::array<std::int16_t, 32>;

Vector filled(std::int16_t value) {
  Vector v{};
  v.fill(value);
  return v;
}

void expectSameSums(const Vector& observation, const Vector& mean, const Vector& inverseVariance) {
  for (int from = 0; from + 8 <= 32; from += 8) {
    EXPECT_EQ(weightedDistance8(observation.data() + from, mean.data() + from, inverseVariance.data() + from),
              weightedDistance(observation.data(), mean.data(), inverseVariance.data(), from, from + 8))
        << from;
  }
  for (int skip = 0; skip < 8; ++skip) {
    EXPECT_EQ(weightedDistance8(observation.data() + 8, mean.data() + 8, inverseVariance.data() + 8, skip),
              weightedDistance(observation.data(), mean.data(), inverseVariance.data(), 8 + skip, 16))
        << skip;
  }
  for (int from = 0; from + 16 <= 32; from += 8) {
    const std::int64_t plain = weightedDistance(observation.data(), mean.data(), inverseVariance.data(), from, from + 16);
    EXPECT_EQ(weightedDistance16(observation.data() + from, mean.data() + from, inverseVariance.data() + from), plain);
    if (engines::hasAvx2()) {
      EXPECT_EQ(weightedDistance16Avx2(observation.data() + from, mean.data() + from, inverseVariance.data() + from),
                plain)
          << from;
    }
  }
  for (int from = 0; from + 20 <= 32; ++from) {
    if (!engines::hasAvx2()) break;
    EXPECT_EQ(weightedDistance20Avx2(observation.data() + from, mean.data() + from, inverseVariance.data() + from),
              weightedDistance(observation.data(), mean.data(), inverseVariance.data(), from, from + 20))
        << from;
  }
  for (int dim = 0; dim <= 32; ++dim) {
    EXPECT_EQ(weightedDistanceAll(observation.data(), mean.data(), inverseVariance.data(), dim),
              weightedDistance(observation.data(), mean.data(), inverseVariance.data(), 0, dim))
        << dim;
    EXPECT_EQ(weightedDistanceAllFast(observation.data(), mean.data(), inverseVariance.data(), dim),
              weightedDistance(observation.data(), mean.data(), inverseVariance.data(), 0, dim))
        << dim;
    if (engines::hasAvx2() && dim >= 16) {
      EXPECT_EQ(weightedDistanceAvx2(observation.data(), mean.data(), inverseVariance.data(), dim),
                weightedDistance(observation.data(), mean.data(), inverseVariance.data(), 0, dim))
          << dim;
    }
    for (int from = 0; from <= dim; ++from) {
      EXPECT_EQ(weightedDistanceFrom(observation.data(), mean.data(), inverseVariance.data(), from, dim),
                weightedDistance(observation.data(), mean.data(), inverseVariance.data(), from, dim))
          << from << ".." << dim;
    }
  }
}

TEST(GaussianDistance, EdgesOfTheSixteenBitRange) {
  // Differences that saturate either way (a difference of -32768 squares to 2^15 after rounding),
  // the largest squares and inverse variances, negative inverse variances, and zeros.
  const struct {
    std::int16_t observation, mean, inverseVariance;
  } cases[] = {
      {-32768, 32767, 32767}, {32767, -32768, 32767}, {-32768, 0, 32767},   {0, -32768, 32767},
      {32767, -1, 32767},     {-1, 32767, -32768},    {-32768, 1, -32768},  {12345, -23456, -1},
      {0, 0, 32767},          {1, 0, 1},              {-181, 0, 32767},     {32767, 32767, 0},
  };
  for (const auto& c : cases) {
    expectSameSums(filled(c.observation), filled(c.mean), filled(c.inverseVariance));
    // The same values in one lane among ordinary ones.
    Vector observation = filled(300), mean = filled(-200), inverseVariance = filled(4000);
    observation[13] = c.observation;
    mean[13] = c.mean;
    inverseVariance[13] = c.inverseVariance;
    expectSameSums(observation, mean, inverseVariance);
  }
}

TEST(GaussianDistance, TheProcessorsAvx2IsUsedWhereItHasIt) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  EXPECT_EQ(engines::hasAvx2(), static_cast<bool>(__builtin_cpu_supports("avx2")));
#else
  EXPECT_FALSE(engines::hasAvx2());
#endif
}

TEST(GaussianDistance, ManyDrawnVectors) {
  std::mt19937 random(46);
  std::uniform_int_distribution<int> any(-32768, 32767), small(-3000, 3000), positive(0, 32767);
  for (int round = 0; round < 1000; ++round) {
    Vector observation{}, mean{}, inverseVariance{};
    const bool wide = round % 3 == 0;
    for (std::size_t j = 0; j < observation.size(); ++j) {
      observation[j] = static_cast<std::int16_t>(wide ? any(random) : small(random));
      mean[j] = static_cast<std::int16_t>(wide ? any(random) : small(random));
      inverseVariance[j] = static_cast<std::int16_t>(round % 5 == 0 ? any(random) : positive(random));
    }
    expectSameSums(observation, mean, inverseVariance);
    if (HasFailure()) return;
  }
}

TEST(GaussianDistance, ManyVectorsAtOnceAsOneByOne) {
  // Vectors laid out one after another, read in a drawn order, the 16-bit edges among them.
  std::mt19937 random(16);
  std::uniform_int_distribution<int> any(-32768, 32767), small(-3000, 3000), positive(0, 32767), pick(0, 99);
  std::vector<std::int16_t> means(100 * 20), inverseVariances(100 * 20);
  for (std::size_t j = 0; j < means.size(); ++j) {
    means[j] = static_cast<std::int16_t>(j % 7 == 0 ? any(random) : small(random));
    inverseVariances[j] = static_cast<std::int16_t>(j % 11 == 0 ? any(random) : positive(random));
  }
  means[3 * 20 + 5] = 32767;
  means[7 * 20 + 18] = 32767;  // in the last four of twenty dimensions
  std::vector<VectorOffsets> offsets;
  for (int k = 0; k < 300; ++k) {
    offsets.push_back({static_cast<std::size_t>(pick(random)) * 20, static_cast<std::size_t>(pick(random)) * 20});
  }
  offsets.push_back({3 * 20, 0});
  offsets[150] = {3 * 20, 0};  // the same edge in the middle, where vectors are taken four at a time
  offsets[77] = {7 * 20, 20};
  for (int round = 0; round < 40; ++round) {
    Vector observation{};
    for (auto& o : observation) o = static_cast<std::int16_t>(round % 4 == 0 ? any(random) : small(random));
    if (round == 1) observation.fill(-32768);
    // Every count of vectors left after the last four, and counts below four.
    const std::size_t count = round < 36 ? offsets.size() - static_cast<std::size_t>(round % 4)
                                         : static_cast<std::size_t>(round - 36);
    std::vector<std::int64_t> out(count);
    weightedDistances16(observation.data(), means.data(), inverseVariances.data(), offsets.data(), count, out.data());
    for (std::size_t k = 0; k < count; ++k) {
      ASSERT_EQ(out[k], weightedDistance(observation.data(), means.data() + offsets[k].mean,
                                         inverseVariances.data() + offsets[k].inverseVariance, 0, 16))
          << round << " " << k;
    }
    if (!engines::hasAvx2()) continue;
    weightedDistances20Avx2(observation.data(), means.data(), inverseVariances.data(), offsets.data(), count, out.data());
    for (std::size_t k = 0; k < count; ++k) {
      ASSERT_EQ(out[k], weightedDistance(observation.data(), means.data() + offsets[k].mean,
                                         inverseVariances.data() + offsets[k].inverseVariance, 0, 20))
          << "twenty dimensions: " << round << " " << k;
    }
  }
}

TEST(GaussianDistance, ListsUnderLimitsAlikeInBothForms) {
  // Drawn heads near their limits, equal ones (not under), the widest values, and every count from
  // none to past two whole vectors, so each tail length meets the vector loop's end.
  std::mt19937 random(4);
  std::uniform_int_distribution<std::int64_t> near(-3000, 3000), wide(-(std::int64_t{1} << 40), std::int64_t{1} << 40);
  for (int round = 0; round < 200; ++round) {
    const std::size_t count = static_cast<std::size_t>(round % 40);
    const std::int64_t threshold = round % 7 == 0 ? wide(random) : near(random);
    std::vector<std::int64_t> heads(count), limits(count);
    for (std::size_t k = 0; k < count; ++k) {
      limits[k] = round % 5 == 0 ? wide(random) : near(random);
      const int kind = static_cast<int>(k % 4);
      heads[k] = kind == 0 ? limits[k] - threshold : (kind == 1 ? wide(random) : limits[k] - threshold + near(random));
    }
    std::vector<std::int32_t> expected;
    for (std::size_t k = 0; k < count; ++k) {
      if (heads[k] < limits[k] - threshold) expected.push_back(static_cast<std::int32_t>(k));
    }
    std::vector<std::int32_t> plain(count), any(count), avx2(count);
    plain.resize(listUnderLimitsPlain(heads.data(), limits.data(), threshold, count, plain.data()));
    any.resize(listUnderLimits(heads.data(), limits.data(), threshold, count, any.data()));
    EXPECT_EQ(plain, expected) << round;
    EXPECT_EQ(any, expected) << round;
    if (engines::hasAvx2()) {
      avx2.resize(listUnderLimitsAvx2(heads.data(), limits.data(), threshold, count, avx2.data()));
      EXPECT_EQ(avx2, expected) << round;
    }
    if (HasFailure()) return;
  }
}

TEST(GaussianDistance, BestComponentScoreIsTheSaturatedWeightedMaximum) {
  // Distances small and wide, negative, at the vector form's cut of 2^27 and either side of it, and
  // at the rounding steps of 1024; constants and weights over their whole range; every count from
  // none to past two whole vectors.
  std::mt19937 random(9);
  std::uniform_int_distribution<std::int64_t> small(0, 1 << 22), step(-3, 3), wide(-(std::int64_t{1} << 40), std::int64_t{1} << 40);
  std::uniform_int_distribution<int> value(-32768, 32767);
  constexpr std::int64_t kCut = std::int64_t{1} << 27;
  for (int round = 0; round < 400; ++round) {
    const std::size_t count = static_cast<std::size_t>(round % 41);
    std::vector<std::int64_t> distances(count);
    std::vector<ComponentTerms> terms(count);
    for (std::size_t k = 0; k < count; ++k) {
      switch ((round + static_cast<int>(k)) % 6) {
        case 0: distances[k] = wide(random); break;
        case 1: distances[k] = kCut + step(random); break;
        case 2: distances[k] = -kCut + step(random); break;
        case 3: distances[k] = 512 + 1024 * (small(random) >> 10) + step(random); break;
        default: distances[k] = small(random); break;
      }
      const bool mild = round % 3 != 0;
      terms[k] = {static_cast<std::int16_t>(mild ? value(random) / 64 : value(random)),
                  static_cast<std::int16_t>(mild ? value(random) / 8 : value(random))};
    }
    std::int32_t expected = -32768;
    for (std::size_t k = 0; k < count; ++k) {
      const std::int64_t score = ((((-distances[k] + 512) >> 10) - terms[k].gconst) >> 1);
      expected = std::max<std::int32_t>(expected, static_cast<std::int32_t>(std::clamp<std::int64_t>(score, -32768, 32767)) + terms[k].weight);
    }
    expected = std::clamp(expected, -32768, 32767);
    EXPECT_EQ(bestComponentScorePlain(distances.data(), terms.data(), count), expected) << round;
    EXPECT_EQ(bestComponentScore(distances.data(), terms.data(), count), expected) << round;
    if (HasFailure()) return;
  }
}

}  // namespace gaussian_distance_test
}  // namespace asr
