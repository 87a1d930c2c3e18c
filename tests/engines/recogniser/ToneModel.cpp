/*
 * Trains a tiny recogniser model on synthetic tones, writes it to disk, and builds the recordings
 * and grammars that go with it. The constructor makes one long recording, turns it into feature
 * vectors with features(), cuts these by sample position and measures a Gaussian from each cut.
 * Everything is collected in one description whose entries refer to each other by position, so
 * phones, densities and transitions must be appended in the same phone order. compile() reads the
 * language folder that the constructor wrote.
 */
#include "ToneModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>

#include "engines/recogniser/asr/FeatureFrontEnd.h"
#include "engines/recogniser/asr/RecoFA.h"
#include "engines/recogniser/compiler/CallFlex.h"
#include "engines/recogniser/compiler/LanguageWriter.h"
#include "engines/recogniser/compiler/ModelSetWriter.h"

namespace fs = std::filesystem;

namespace asr::testing {
namespace {

constexpr int kDim = 2 * ToneModel::kStatic;
constexpr int kEmitting = 3;
constexpr double kCleanLevel = 4;  // the model is trained on nearly clean sounds
constexpr double kSigmaFloor = 2000;  // wide enough for the fixed-point compensation
constexpr int kFillerComponents = 41;
constexpr std::int16_t kFillerConstant = 5000;  // raw filler scores near -2500
const std::string kPhones = "abcde";

double frequencyOf(char phone) {
  switch (phone) {
    case 'a': return 300;
    case 'b': return 650;
    case 'c': return 1100;
    case 'd': return 1700;
    // Serves 'e' and also any character outside the five phones, so a mistyped letter still yields
    // a sound.
    default: return 2000;
  }
}

struct Gaussian {
  std::vector<std::int16_t> mean;
  std::vector<std::int16_t> inverseVariance;
};

// Mean and scaled inverse variance (2^31 / variance, variance floored) of the frames.
Gaussian estimate(const std::vector<std::vector<std::int16_t>>& frames, double floorSigma) {
  Gaussian g;
  for (int j = 0; j < kDim; ++j) {
    double sum = 0, squares = 0;
    for (const auto& f : frames) {
      sum += f[static_cast<std::size_t>(j)];
      squares += double(f[static_cast<std::size_t>(j)]) * f[static_cast<std::size_t>(j)];
    }
    const double mean = frames.empty() ? 0 : sum / frames.size();
    const double variance = frames.empty() ? 0 : squares / frames.size() - mean * mean;
    // Rounding can push the variance of constant frames slightly below zero, hence the clamp
    // before the root. With a floor of 2000 the scaled inverse is at most 2^31 / 4000000, stored
    // as 536; the cap of 32767 matters only for a sigma of about 256 or less.
    const double sigma = std::max(std::sqrt(std::max(variance, 0.0)), floorSigma);
    g.mean.push_back(static_cast<std::int16_t>(std::lround(mean)));
    g.inverseVariance.push_back(static_cast<std::int16_t>(std::min(32767.0, std::ldexp(1.0, 31) / (sigma * sigma))));
  }
  return g;
}

// Lays out the size, an entry row, then one row per emitting state, which can stay (-33) or move
// one on (-59); -32768 marks the other moves. Three states give 4, then 0 -32768 -32768, then
// three rows of four, the first being -33 -59 -32768 -32768: 16 values in all.
std::vector<std::int16_t> transition(int emitting) {
  const int n = emitting + 1;
  std::vector<std::int16_t> r{static_cast<std::int16_t>(n)};
  for (int j = 0; j < emitting; ++j) r.push_back(j == 0 ? 0 : -32768);
  for (int i = 0; i < emitting; ++i) {
    for (int j = 0; j < n; ++j) r.push_back(j == i ? -33 : j == i + 1 ? -59 : -32768);
  }
  return r;
}

LanguageWriter toneLanguage() {
  LanguageWriter l;
  l.letters = "ABCDEFIL_";
  l.phones = {"a", "b", "c", "d", "e", "fil"};
  l.outputs.push_back({"_", "NO_ATTRIBUTE"});
  for (char p : kPhones) l.outputs.push_back({std::string(1, p), "VOICED"});
  for (char letter : std::string("ABCDE")) {
    // The last field matches a position in outputs, where "_" is 0 and the phones follow: 'C'
    // gives 1 + 2 = 3, the entry "c". Keep both orders in step.
    l.trees[letter] = LetterTreeWriter::Node{4, {}, static_cast<std::uint8_t>(1 + (letter - 'A'))};
  }
  for (char letter : std::string("FIL_")) l.trees[letter] = LetterTreeWriter::Node{4, {}, 0};
  l.words.push_back({"_FILL", {"fil"}});
  for (const std::string w : {"ACE", "BAD", "CAB", "DEED", "BEE", "DAB"}) {
    LanguageWriter::Word word{w, {}};
    // Adding 32 turns an ASCII capital into its small letter, 'A' (65) into 'a' (97), which is the
    // phone's name.
    for (char c : w) word.phones.push_back(std::string(1, static_cast<char>(c + 32)));
    l.words.push_back(word);
  }
  return l;
}

}  // namespace

void ToneModel::writeRecording(const fs::path& path, const Samples& samples) {
  writeWave(path, samples);
  writeInfo(path, {0, static_cast<std::int32_t>(samples.size())});
}

Samples ToneModel::tone(char phone, int count, unsigned seed, double hiss) {
  Samples s = sine(frequencyOf(phone), 6000, count);
  const Samples noise = whiteNoise(hiss, count, seed);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>(s[i] + noise[i]);
  return s;
}

Samples ToneModel::faintNoise(int count, unsigned seed, double level) { return whiteNoise(level, count, seed); }

std::string ToneModel::fivePhoneWords(int count) {
  std::string letters = "abcde", words;
  for (int w = 0; w < count; ++w) {
    // Stepping before the first use makes "abced" the first word. The 120th step wraps round to
    // "abcde", so words repeat once count exceeds 120.
    std::next_permutation(letters.begin(), letters.end());
    words += (words.empty() ? "" : " ") + letters;
  }
  return words;
}

Samples ToneModel::sequence(const std::string& words, int toneSamples, int pauseSamples) const {
  Samples out = faintNoise(kGapSamples, 21);
  unsigned seed = 5;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == ' ') {
      const Samples pause = faintNoise(pauseSamples, 100 + static_cast<unsigned>(i));
      out.insert(out.end(), pause.begin(), pause.end());
      continue;
    }
    // Only tones advance this seed, so changing the pause length leaves the seed of each tone as
    // it was.
    const Samples t = tone(words[i], toneSamples, seed++);
    out.insert(out.end(), t.begin(), t.end());
  }
  const Samples tail = faintNoise(kGapSamples, 23);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

std::vector<std::vector<std::int16_t>> ToneModel::features(const Samples& samples, const std::string& name) const {
  const fs::path wav = folder_ / (name + ".wav");
  writeRecording(wav, samples);
  RecoFA source;
  RecoFAConfig config;
  EXPECT_EQ(source.init(config, wav.string()), 0);
  EXPECT_EQ(source.open(), 0);
  EXPECT_EQ(source.start(), 0);
  FrontEndSettings settings;
  dim_p2_init(kStatic, settings);
  CepstrumRing ring{};
  std::array<std::int16_t, 256> window{}, power{};
  std::array<std::int16_t, kMaxFilters> logMel{};
  BlockExponents exps;
  std::int16_t memory = 0;
  std::vector<std::int16_t> frame(160);
  std::vector<std::vector<std::int16_t>> out;
  int queued = 0;
  bool first = true;
  int r = 0, analysed = 0;
  while (source.getframe(frame.data(), 1, queued) == 0) {
    if (first) {
      // The first frame only primes the window with its last 96 samples. Each later frame adds 160
      // behind them, filling all 256, so neighbouring windows overlap by 96 samples.
      std::copy(frame.begin() + 64, frame.end(), window.begin());
      first = false;
      continue;
    }
    std::copy(frame.begin(), frame.end(), window.begin() + 96);
    mfcc_a_window(window.data(), ring[static_cast<std::size_t>(r)].data(), logMel.data(), settings, power.data(), exps,
                  memory, nullptr);
    // The vector taken is two windows behind the newest, so two neighbours exist on either side
    // for the regression. Output starts with the third window and the last two are not emitted: N
    // source frames give N - 5 vectors.
    if (++analysed > 4) {
      const int t = circ_idx(r - 2);
      std::vector<std::int16_t> v(ring[static_cast<std::size_t>(t)].begin(), ring[static_cast<std::size_t>(t)].begin() + kStatic);
      v.resize(kDim);
      compute_regression(t, 1, v.data() + kStatic, kStatic, settings.scale.data(), ring);
      out.push_back(v);
    }
    r = circ_idx(r + 1);
    std::copy(window.begin() + 160, window.end(), window.begin());
  }
  source.stop();
  source.close();
  return out;
}

// Keeps a reference to the folder, which must outlive the model. folder_ must also be set before
// the body runs, because features() writes the training recording there.
ToneModel::ToneModel(const ScratchFolder& folder) : folder_(folder), data_(folder.path() / "Data") {
  ModelSetWriter::Description d;
  d.config = ModelSet::Config{kDim, kStatic, 0, 0, 0, 1, 0, 0, 0};
  for (std::size_t p = 0; p < kPhones.size() + 1; ++p) d.transitions.push_back(transition(kEmitting));
  d.transitions.push_back(transition(kEmitting));  // silence
  d.weightRow = kFillerComponents;
  d.weights.assign(kFillerComponents * kFillerComponents, 0);
  // Appends to three parallel lists, so the returned index is valid for mean, variance and
  // constant alike; densities therefore carry the same number twice.
  auto addGaussian = [&d](const Gaussian& g, std::int16_t gconst) {
    d.means.push_back(g.mean);
    d.variances.push_back(g.inverseVariance);
    d.gconsts.push_back(gconst);
    return static_cast<std::int16_t>(d.means.size() - 1);
  };
  // One training recording: faint noise, then each phone's tone; frames are cut by position.
  constexpr int kTrainTone = 12000, kTrainNoise = 8000;
  Samples training = faintNoise(kTrainNoise, 41, kCleanLevel);
  for (char p : kPhones) {
    const Samples t = tone(p, kTrainTone, 31, kCleanLevel);
    training.insert(training.end(), t.begin(), t.end());
  }
  const auto frames = features(training, "training");
  auto slice = [&frames](int firstSample, int count) {
    // Drops three frames at each end to stay away from the change of sound. The first tone,
    // samples 8000 to 20000, gives frames 53 up to but excluding 122. The clamp is needed at the
    // end: 68000 samples make 425 source frames but 420 vectors, while the last tone asks for 422.
    const int first = firstSample / 160 + 3, last = (firstSample + count) / 160 - 3;
    return std::vector<std::vector<std::int16_t>>(frames.begin() + std::min<int>(first, frames.size()),
                                                  frames.begin() + std::min<int>(last, frames.size()));
  };
  std::vector<std::vector<std::int16_t>> all;
  for (std::size_t p = 0; p < kPhones.size(); ++p) {
    const auto part = slice(kTrainNoise + static_cast<int>(p) * kTrainTone, kTrainTone);
    all.insert(all.end(), part.begin(), part.end());
    const std::int16_t m = addGaussian(estimate(part, kSigmaFloor), 0);
    // The three states of a phone share one Gaussian, so phone p owns densities 3p to 3p + 2.
    for (int k = 0; k < kEmitting; ++k) d.densities.push_back({1, 0, m, m});
  }
  // Filler: broad components spread around the mean of all phones, scoring about -2500 anywhere.
  Gaussian broad = estimate(all, kSigmaFloor);
  // Dividing the inverse variance by 64 makes sigma about eight times wider; the minimum of 1
  // keeps integer division from reaching zero.
  for (auto& iv : broad.inverseVariance) iv = static_cast<std::int16_t>(std::max(1, iv / 64));
  std::vector<std::int16_t> filler{kFillerComponents};
  for (int c = 0; c < kFillerComponents; ++c) {
    Gaussian g = broad;
    // Only the first coefficient moves, in steps of 40 from -800 to +800 around the common mean.
    g.mean[0] = static_cast<std::int16_t>(g.mean[0] + (c - kFillerComponents / 2) * 40);
    const std::int16_t m = addGaussian(g, kFillerConstant);
    filler.insert(filler.end(), {0, m, m});
  }
  for (int k = 0; k < kEmitting; ++k) d.densities.push_back(filler);
  const std::int16_t s = addGaussian(estimate(slice(0, kTrainNoise), kSigmaFloor), 0);
  for (int k = 0; k < kEmitting; ++k) {
    d.silence.push_back(static_cast<std::int16_t>(d.densities.size()));
    d.densities.push_back({1, 0, s, s});
  }
  // After the state densities 18, 19 and 20 comes 6, the position of the silence matrix behind
  // those of the five phones and the filler.
  d.silence.push_back(static_cast<std::int16_t>(kPhones.size() + 1));
  d.centroidLength = kDim;
  d.centroids = {std::vector<std::int16_t>(kDim, 0)};
  // Puts every Gaussian in class 0, the single centroid. The size is taken from means, so this
  // must follow the last addGaussian call.
  d.classes.assign(d.means.size(), 0);

  const fs::path lang = data_ / "Lang";
  fs::create_directories(lang / "Dict");
  fs::create_directories(lang / "Models");
  std::string error;
  EXPECT_TRUE(toneLanguage().write(lang.string(), error)) << error;
  EXPECT_TRUE(ModelSetWriter::write((lang / "Models").string(), d));
}

fs::path ToneModel::compile(const std::string& words, const std::string& name) const {
  const fs::path out = folder_ / name;
  fs::create_directories(out);
  const std::string grammar = "start(_S). _S --->  " + words + " | _FILL.";
  // A failed compilation is recorded as a test failure but does not stop here; the path is
  // returned either way.
  EXPECT_EQ(CallFlex(data_.string().c_str(), grammar.c_str(), out.string().c_str(), "Lang"), 0);
  gramlen(grammar.c_str(), out.string().c_str());
  return out;
}

}  // namespace asr::testing
