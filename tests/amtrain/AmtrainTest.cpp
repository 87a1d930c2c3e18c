#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "amtrain/ContextTrees.h"
#include "amtrain/DiagonalMixture.h"
#include "amtrain/Evaluation.h"
#include "amtrain/TeacherRecognition.h"
#include "amtrain/FeatureReader.h"
#include "amtrain/MeanCompensation.h"
#include "amtrain/ScoreCalibration.h"
#include "amtrain/TeacherMapping.h"
#include "amtrain/TeacherModel.h"
#include "amtrain/TrainingCorpus.h"
#include "engines/recogniser/asr/FeatureFrontEnd.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Frames drawn around the given centres, `per` frames each, with a spread of 1000 units.
std::vector<std::vector<std::int16_t>> clusters(const std::vector<std::vector<int>>& centres, int per) {
  std::mt19937 random(5);
  std::normal_distribution<double> spread(0.0, 1000.0);
  std::vector<std::vector<std::int16_t>> frames;
  for (const auto& c : centres) {
    for (int i = 0; i < per; ++i) {
      std::vector<std::int16_t> f;
      for (int v : c) f.push_back(static_cast<std::int16_t>(std::lround(v + spread(random))));
      frames.push_back(f);
    }
  }
  return frames;
}

std::vector<const std::int16_t*> pointers(const std::vector<std::vector<std::int16_t>>& frames) {
  std::vector<const std::int16_t*> out;
  for (const auto& f : frames) out.push_back(f.data());
  return out;
}

void writeWave(const fs::path& path, const std::vector<std::int16_t>& samples) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(8000);
  u32(16000);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(bytes));
}

std::vector<std::int16_t> chirp(int count) {
  std::vector<std::int16_t> s;
  for (int i = 0; i < count; ++i) {
    const double t = i / 8000.0;
    s.push_back(static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * (200 + 600 * t) * t) * (1 + std::sin(9 * t))));
  }
  return s;
}

// The features of a two-second chirp, as the recogniser computes them.
std::optional<amtrain::FeatureSequence> chirpFeatures() {
  TempDir folder("amtrain-test");
  const fs::path speech = folder.path() / "speech.wav";
  writeWave(speech, chirp(16000));
  return amtrain::FeatureReader(10).read(speech.string());
}

}  // namespace

TEST(DiagonalMixtureTest, SplittingFindsTwoClustersAndTheirShares) {
  const auto frames = clusters({{-6000, 2000}, {6000, -2000}}, 300);
  amtrain::DiagonalMixture mixture(2);
  mixture.estimate(pointers(frames), 1);
  ASSERT_EQ(mixture.components().size(), 1u);
  EXPECT_NEAR(mixture.components()[0].mean[0], 0, 300);
  mixture.split(2);
  mixture.estimate(pointers(frames), 5);
  ASSERT_EQ(mixture.components().size(), 2u);
  for (const auto& c : mixture.components()) {
    EXPECT_NEAR(std::abs(c.mean[0]), 6000, 300);
    EXPECT_NEAR(c.mean[0] / c.mean[1], -3, 0.5);
    EXPECT_NEAR(c.weight, 0.5, 0.01);
    EXPECT_NEAR(std::sqrt(c.variance[0]), 1000, 150);
  }
  // The best component decides the score: a frame at a centre picks that centre's component.
  const std::int16_t left[] = {-6000, 2000};
  int best = -1;
  mixture.score(left, &best);
  EXPECT_LT(mixture.components()[static_cast<std::size_t>(best)].mean[0], 0);
}

TEST(DiagonalMixtureTest, VariancesStayAboveTheFloorTheRecogniserCanHold) {
  const std::vector<std::vector<std::int16_t>> same(100, std::vector<std::int16_t>{1234, -55});
  amtrain::DiagonalMixture mixture(2);
  mixture.estimate(pointers(same), 2);
  for (double v : mixture.components()[0].variance) {
    EXPECT_EQ(v, amtrain::DiagonalMixture::kMinVariance);
    EXPECT_LE(std::lround(2147483648.0 / v), 32767);  // the inverse variance fits int16
  }
}

TEST(DiagonalMixtureTest, ComponentsWithoutFramesAreDropped) {
  const auto frames = clusters({{0, 0}}, 200);
  amtrain::DiagonalMixture mixture(2);
  mixture.estimate(pointers(frames), 1);
  mixture.split(64);  // far more components than 200 frames can train
  mixture.estimate(pointers(frames), 3);
  EXPECT_LT(mixture.components().size(), 64u);
  double total = 0;
  for (const auto& c : mixture.components()) total += c.weight;
  EXPECT_NEAR(total, 1.0, 1e-9);
}

TEST(ScoreCalibrationTest, FillerWindowCapsEarlyFramesAndFloorsLateOnes) {
  const struct {
    int raw, frame, expected;
  } cases[] = {
      {-1000, 0, -2325},  {-1000, 34, -2325}, {-1000, 35, -1145}, {-1000, 36, -1145},
      {-9000, 10, -9145}, {-9000, 35, -9145}, {-9000, 36, -3295}, {-3000, 50, -3145},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(amtrain::ScoreCalibration::fillerWindow(c.raw, c.frame), c.expected) << c.raw << " " << c.frame;
  }
}

TEST(EvaluationTest, ReadsCasesAndRefusesMalformedLines) {
  TempDir folder("amtrain-test");
  const fs::path good = folder.path() / "good.tsv";
  std::ofstream(good) << "set\taccept\ta.wav\tred | green |  blue\tgreen\n"
                      << "\n"
                      << "set\trefuse\tb.wav\tthe sun rose\n"
                      << "set\tchoose\tc.wav\tred | green\tred\n";
  const auto cases = amtrain::Evaluation::readCases(good.string());
  ASSERT_EQ(cases.size(), 3u);
  EXPECT_EQ(cases[0].options, (std::vector<std::string>{"red", "green", "blue"}));
  EXPECT_EQ(cases[0].expected, "green");
  EXPECT_EQ(cases[1].kind, "refuse");
  EXPECT_EQ(amtrain::Evaluation::grammarOf(cases[0].options), "start(_S). _S --->  red | green | blue | _FILL.");
  EXPECT_EQ(cases[2].kind, "choose");  // forced choice: the grammar has no filler
  EXPECT_EQ(amtrain::Evaluation::grammarOf(cases[2].options, false), "start(_S). _S --->  red | green.");
  for (const char* line : {"set\taccept\ta.wav\tred\n",         // accept without the expected text
                           "set\tchoose\ta.wav\tred | blue\n",  // forced choice without the expected text
                           "set\tmaybe\ta.wav\tred\tred\n",     // unknown kind
                           "set\trefuse\ta.wav\t | \n",         // no option
                           "set\trefuse\ta.wav\n"}) {           // too few fields
    const fs::path bad = folder.path() / "bad.tsv";
    std::ofstream(bad, std::ios::trunc) << line;
    EXPECT_THROW(amtrain::Evaluation::readCases(bad.string()), std::runtime_error) << line;
  }
  EXPECT_THROW(amtrain::Evaluation::readCases((folder.path() / "missing.tsv").string()), std::runtime_error);
}

TEST(FeatureReaderTest, GivesTwentyValuesPerFrameAndRefusesWhatTheRecogniserRefuses) {
  TempDir folder("amtrain-test");
  const fs::path speech = folder.path() / "speech.wav";
  writeWave(speech, chirp(16000));
  const amtrain::FeatureReader reader(10);
  const auto features = reader.read(speech.string());
  ASSERT_TRUE(features.has_value());
  EXPECT_EQ(features->dim, 20);
  EXPECT_GT(features->frames(), 10);
  EXPECT_LE(features->frames(), 16000 / 160);
  // Reading twice gives the same vectors: nothing is carried over between recordings.
  EXPECT_EQ(reader.read(speech.string())->values, features->values);

  const fs::path tooShort = folder.path() / "short.wav";
  writeWave(tooShort, chirp(2000));  // below the recogniser's 3000 samples
  EXPECT_FALSE(reader.read(tooShort.string()).has_value());
  const fs::path damaged = folder.path() / "damaged.wav";
  std::ofstream(damaged, std::ios::binary) << "RIFF....WAVEjunk";
  EXPECT_FALSE(reader.read(damaged.string()).has_value());
}

TEST(FeatureReaderTest, NoiseIsTheMeanOfTheFramesUpToTheDetectionOfSpeech) {
  const auto features = chirpFeatures();
  ASSERT_TRUE(features.has_value());
  ASSERT_GE(features->speechFrame, 0);
  ASSERT_LT(features->speechFrame, 14);  // within the frames the estimate plainly averages
  ASSERT_EQ(features->noise.size(), 10u);
  for (int j = 0; j < 10; ++j) {
    std::int64_t sum = 0;
    for (int t = 0; t <= features->speechFrame; ++t) sum += features->frame(t)[j];
    EXPECT_EQ(features->noise[static_cast<std::size_t>(j)], sum / (features->speechFrame + 1)) << j;
  }
}

TEST(MeanCompensationTest, AddsTheNoiseEnergyToTheMeansAndShrinksTheirDeltas) {
  const auto features = chirpFeatures();
  ASSERT_TRUE(features.has_value());
  const std::vector<double> mean(features->frame(30), features->frame(30) + 20);
  // A noise far below the mean leaves it as it is (up to the transforms' rounding).
  std::vector<std::int16_t> quiet(10, 0);
  quiet[0] = -30000;
  const auto unchanged = amtrain::MeanCompensation(10, quiet).compensated(mean);
  for (int j = 0; j < 20; ++j) EXPECT_NEAR(unchanged[static_cast<std::size_t>(j)], mean[static_cast<std::size_t>(j)], 60) << j;
  // A noise equal to the mean doubles the energy in every filter: only the energy term (c0)
  // rises, the spectral shape stays, and the deltas are halved.
  std::vector<std::int16_t> same(10);
  for (int j = 0; j < 10; ++j) same[static_cast<std::size_t>(j)] = static_cast<std::int16_t>(mean[static_cast<std::size_t>(j)]);
  const auto doubled = amtrain::MeanCompensation(10, same).compensated(mean);
  EXPECT_GT(doubled[0], mean[0] + 100);
  for (int j = 1; j < 10; ++j) EXPECT_NEAR(doubled[static_cast<std::size_t>(j)], mean[static_cast<std::size_t>(j)], 80) << j;
  for (int j = 10; j < 20; ++j) EXPECT_NEAR(doubled[static_cast<std::size_t>(j)], mean[static_cast<std::size_t>(j)] / 2, 40) << j;
}

TEST(ScoreCalibrationTest, ChoosesByTheTargetShareOfAcceptance) {
  struct Row {
    amtrain::Calibration a, b;
    double target;
    bool aBetter;
  };
  const std::vector<Row> rows = {
      // Without a target the worse rate decides.
      {{0, 0, 0.80, 0.80}, {0, 0, 0.99, 0.60}, 0, true},
      {{0, 0, 0.70, 0.95}, {0, 0, 0.75, 0.75}, 0, false},
      // With one, meeting it comes first, then refusing more...
      {{0, 0, 0.95, 0.40}, {0, 0, 0.90, 0.90}, 0.95, true},
      {{0, 0, 0.96, 0.50}, {0, 0, 0.99, 0.30}, 0.95, true},
      // ...and below it, accepting more.
      {{0, 0, 0.93, 0.20}, {0, 0, 0.90, 0.90}, 0.95, true},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(r.a.betterThan(r.b, r.target), r.aBetter) << r.a.accepted << "/" << r.a.refused << " target " << r.target;
    EXPECT_EQ(r.b.betterThan(r.a, r.target), !r.aBetter);
  }
}

TEST(PhoneSequenceTest, ContextsStopAtTheEdgesOfWords) {
  // "the cat": dh ah | k ae t, the word boundary is phone 9.
  const amtrain::PhoneSequence the_cat{{1, 2, 3, 4, 5}, {1, 0, 1, 0, 0}};
  const std::vector<std::pair<int, int>> expected = {{9, 2}, {1, 9}, {9, 4}, {3, 5}, {4, 9}};
  for (int i = 0; i < the_cat.size(); ++i) {
    EXPECT_EQ(the_cat.leftOf(i, 9), expected[static_cast<std::size_t>(i)].first) << i;
    EXPECT_EQ(the_cat.rightOf(i, 9), expected[static_cast<std::size_t>(i)].second) << i;
  }
}

// Phone "aa" heard after "b", after "k" and at the start of a word; after "k" it sounds apart.
std::vector<amtrain::ContextTrees::ContextStatistics> contextStatistics() {
  const int b = 1, k = 2, boundary = 4;
  std::vector<amtrain::ContextTrees::ContextStatistics> statistics(4);
  const std::vector<std::pair<int, int>> contexts = {{b, boundary}, {k, boundary}, {boundary, boundary}};
  const auto frames = clusters({{0, 0}, {6000, -6000}, {300, 0}}, 100);
  for (std::size_t i = 0; i < frames.size(); ++i) statistics[0][contexts[i / 100]].add(frames[i].data(), 2);
  return statistics;
}

TEST(ContextTreesTest, TheFirstSplitSeparatesTheContextThatSoundsApart) {
  amtrain::ContextTrees trees({"aa", "b", "k", "fil"}, 1);
  trees.grow(contextStatistics(), 2, 50, {1e4, 1e4});
  ASSERT_EQ(trees.leafCount(), 2);
  EXPECT_NE(trees.leaf(0, 0, 2, 4), trees.leaf(0, 0, 1, 4));
  EXPECT_EQ(trees.leaf(0, 0, 1, 4), trees.leaf(0, 0, 4, 4));
  // A context never heard still finds a leaf; phones never heard have no tree.
  EXPECT_GE(trees.leaf(0, 0, 0, 0), 0);
  EXPECT_FALSE(trees.has(1, 0));
  EXPECT_EQ(trees.leaf(1, 0, 4, 4), -1);
  // The description lists the one question asked, and the tree names its leaves' densities.
  const auto questions = trees.questionsJson();
  ASSERT_EQ(questions.size(), 1u);
  const auto tree = trees.treeJson(0, 0, [](int leaf) { return 100 + leaf; });
  EXPECT_EQ(tree["ask"], questions[0]["name"]);
  const int yes = tree["yes"].get<int>() - 100, no = tree["no"].get<int>() - 100;
  EXPECT_EQ(std::set<int>({yes, no}), std::set<int>({0, 1}));
  const bool kSaysYes = questions[0].contains("left") && questions[0]["left"].dump().find("\"k\"") != std::string::npos;
  EXPECT_EQ(kSaysYes ? yes : no, trees.leaf(0, 0, 2, 4));
}

TEST(ContextTreesTest, NoSplitLeavesASideWithFewerFramesThanAsked) {
  amtrain::ContextTrees trees({"aa", "b", "k", "fil"}, 1);
  trees.grow(contextStatistics(), 10, 150, {1e4, 1e4});
  EXPECT_EQ(trees.leafCount(), 1);
  EXPECT_EQ(trees.leaf(0, 0, 2, 4), trees.leaf(0, 0, 1, 4));
  EXPECT_EQ(trees.treeJson(0, 0, [](int leaf) { return leaf; }), 0);
}

namespace {

double melOf(double hz) { return 2595 * std::log10(1 + hz / 700); }

// A smooth log-mel spectrum (natural-log units) that the teacher's 13 cepstra hold exactly, as a
// function of the position on its scale of 25 bands (band j's centre at j); below the first centre
// it is the first band's, as the map takes it.
double spectrum(double mel) {
  const double low = melOf(130);
  const double step = (melOf(6800) - low) / 26;
  const double x = std::max(0.0, (mel - low) / step - 1);
  double f = 3.0;
  for (int i : {1, 3, 6, 9, 12}) f += (2.0 / i) * std::cos(std::numbers::pi * i * (x + 0.5) / 25);
  return f;
}

}  // namespace

TEST(TeacherMappingTest, ASpectrumsTeacherCepstraMapToWhatOurFrontEndMakesOfIt) {
  // the teacher's 13 liftered cepstra of the spectrum over its 25 bands (orthonormal DCT-II)
  const double low = melOf(130);
  const double step = (melOf(6800) - low) / 26;
  std::vector<double> cepstra(13, 0.0);
  for (int i = 0; i < 13; ++i) {
    for (int j = 0; j < 25; ++j) cepstra[i] += spectrum(low + (j + 1) * step) * std::cos(std::numbers::pi * i * (j + 0.5) / 25);
    cepstra[i] *= std::sqrt((i == 0 ? 1.0 : 2.0) / 25) * (1 + 11 * std::sin(std::numbers::pi * i / 22));
  }
  // our front end's cepstra of the same spectrum at our band centres, in its 512 log10 units
  asr::FrontEndSettings settings;
  asr::dim_p2_init(10, settings);
  std::vector<std::int16_t> logMel;
  for (int j = 0; j < 20; ++j) {
    const double hz = j < 11 ? (j + 1) * 1000.0 / 11 : 1000.0 * std::pow(4.0, (j - 10) / 10.0);
    logMel.push_back(static_cast<std::int16_t>(std::lround(512 / std::numbers::ln10 * spectrum(melOf(hz)))));
  }
  std::vector<std::int16_t> ours(asr::kMaxCepstra);
  asr::inverse_cos_transform(logMel.data(), ours.data(), settings);
  const std::vector<double> offset(10, 100.0);
  const auto mapped = amtrain::TeacherMapping(10, offset).mean(cepstra, std::vector<double>(13, 0.0));
  ASSERT_EQ(mapped.size(), 20u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_NEAR(mapped[i] - offset[i], ours[i], 4 + 0.04 * std::abs(ours[i])) << "cepstrum " << i;
    EXPECT_EQ(mapped[10 + i], 0.0) << "no change, no delta";
  }
  // the coefficients taken unchanged are far off: the map is what brings them together
  const auto unchanged = amtrain::TeacherMapping::unchanged(10, offset).mean(cepstra, std::vector<double>(13, 0.0));
  EXPECT_GT(std::abs(unchanged[0] - offset[0] - ours[0]), 10 * std::abs(mapped[0] - offset[0] - ours[0]) + 50);
}

TEST(TeacherMappingTest, VariancesFollowTheMapAndDeltasItsRatioOfFrameRates) {
  const std::vector<double> zero(10, 0.0);
  const amtrain::TeacherMapping map(10, zero);
  std::vector<double> unit(13, 0.0);
  unit[1] = 1.0;
  const auto mean = map.mean(unit, unit);
  const auto variance = map.variance(unit, unit);
  for (int i = 0; i < 20; ++i) EXPECT_NEAR(variance[i], mean[i] * mean[i], 1e-9 * (1 + mean[i] * mean[i])) << i;
  // a straight trajectory: the teacher's delta spans 4 of its frames (2 of ours); our regression
  // gives 2^(static - delta exponent) per frame of slope
  asr::FrontEndSettings settings;
  asr::dim_p2_init(10, settings);
  for (int i = 0; i < 10; ++i) {
    if (mean[i] == 0) continue;
    EXPECT_NEAR(mean[10 + i] / mean[i], std::ldexp(1.0, settings.scale[i] - settings.scale[10 + i]) / 2, 1e-9) << i;
  }
}

TEST(TeacherModelTest, ReadsTheInstalledModelsPhonesCodebooksAndWeights) {
  const std::string folder = "/usr/share/pocketsphinx/model/en-us/en-us";
  if (!fs::exists(folder + "/sendump")) GTEST_SKIP() << "pocketsphinx-en-us is not installed";
  const auto model = amtrain::TeacherModel::load(folder);
  EXPECT_EQ(model.phones().size(), 42u);
  for (const char* phone : {"AA", "ZH", "SIL"}) EXPECT_GE(model.phone(phone), 0) << phone;
  EXPECT_EQ(model.phone("fil"), -1);
  EXPECT_EQ(model.streams(), 3);
  ASSERT_EQ(model.codewords(), 128);
  const int aa = model.phone("AA");
  for (int k = 0; k < 3; ++k) {
    for (int s = 0; s < 3; ++s) {
      double total = 0;
      double top = 0;
      for (int c = 0; c < 128; ++c) {
        total += model.weight(aa, k, s, c);
        top = std::max(top, model.weight(aa, k, s, c));
      }
      EXPECT_NEAR(total, 1.0, 1e-9);
      EXPECT_GT(top, 2.0 / 128) << "the weights are not flat";
    }
  }
  for (int c = 0; c < 128; ++c) {
    for (double v : model.gaussian(aa, 0, c).variance) EXPECT_GT(v, 0.0);
  }
  EXPECT_THROW(amtrain::TeacherModel::load("/nonexistent-teacher"), std::runtime_error);
}

// pocketsphinx's column: its hypotheses are read back for the right recordings, whatever grammar
// each belongs to, and a recording it cannot read gives nothing.
TEST(TeacherRecognitionTest, GivesEachRecordingItsOwnHypothesis) {
  if (!amtrain::TeacherRecognition::available() || std::system("command -v espeak-ng > /dev/null") != 0) {
    GTEST_SKIP() << "pocketsphinx, sox or espeak-ng is not installed";
  }
  TempDir folder("amtrain-test");
  const auto spoken = [&](const std::string& word) {
    const std::string wav = (folder.path() / (word + ".wav")).string();
    EXPECT_EQ(std::system(("espeak-ng -v en-us -w " + wav + " " + word).c_str()), 0);
    return wav;
  };
  const std::vector<amtrain::TeacherRecognition::Request> requests = {
      {spoken("yes"), {"yes", "no"}},
      {spoken("seven"), {"three", "seven", "nine"}},
      {spoken("no"), {"yes", "no"}},
      {(folder.path() / "missing.wav").string(), {"yes", "no"}},
  };
  const auto hypotheses = amtrain::TeacherRecognition::recognise(requests, (folder.path() / "work").string(), 2);
  EXPECT_EQ(hypotheses, (std::vector<std::string>{"yes", "seven", "no", ""}));
  EXPECT_EQ(amtrain::TeacherRecognition::grammarOf({"go forward", "stop"}),
            "#JSGF V1.0;\ngrammar options;\npublic <options> = go forward | stop;\n");
}

TEST(EvaluationTest, RecordingsTakeTheNamesTheApplicationGivesThem) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> table = {
      {{"yes", "no"}, "wordRecord.wav"},
      {{"red", "green", "blue", "black"}, "wordRecord.wav"},
      {{"good morning"}, "NrecordedFile.wav"},
      {{"red"}, "NrecordedFile.wav"},
      {{"front left", "good"}, "NrecordedFile.wav"},
  };
  for (const auto& [options, name] : table) EXPECT_EQ(amtrain::Evaluation::applicationName(options), name);
}
