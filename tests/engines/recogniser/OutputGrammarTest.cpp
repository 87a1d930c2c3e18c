/*
 * Checks the way from a parsed grammar to the binary model files, first in its parts and then as a
 * whole. The parts are the coding of vectors into bytes, the cache that keeps packed vectors
 * between compiles, and the 16-bit file writer. The whole is a round trip: a tiny language and
 * model set are written to a temporary folder, loaded, used to compile a grammar, and the output
 * is read back and compared with the description it came from. Each compile needs LoadLanguage,
 * then ParseGrammar, then OutputGrammar on the same CRecoFlex.
 */
#include "engines/recogniser/compiler/OutputGrammar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

#include "CompilerFixture.h"
#include "engines/recogniser/compiler/CRecoFlex.h"
#include "engines/recogniser/compiler/Int16File.h"
#include "engines/recogniser/compiler/PackedVectorCache.h"
#include "engines/recogniser/compiler/PackedVectors.h"

using namespace compiler_test;
namespace fs = std::filesystem;

namespace output_grammar_test {

// A value is shifted left, rounded to the nearest multiple of 256 and cut to its high byte: 0x0181
// plus 0x80 is 0x0201, which leaves 0x0200. Negative values mirror positive ones, and the result
// stays within 0x7F00 either way, so -32768 gives -0x7F00.
TEST(PackedVectorsTest, CodesValuesToTheirHighByte) {
  EXPECT_EQ(PackedVectors::code(0x3FFF, 1), 0x7F00);  // 0x7FFE is not below 0x7F00: no rounding
  EXPECT_EQ(PackedVectors::code(0x0181, 0), 0x0200);  // rounded up
  EXPECT_EQ(PackedVectors::code(-0x0181, 0), -0x0200);
  EXPECT_EQ(PackedVectors::code(0x7FFF, 0), 0x7F00);
  EXPECT_EQ(PackedVectors::code(-32768, 0), -0x7F00);
  // The shift brings a coefficient's largest magnitude up to at least 0x4000: 1 needs 14 places,
  // 0x4000 none. Zero can never get there and takes shift 0.
  EXPECT_EQ(PackedVectors::shiftFor(0x4000), 0);
  EXPECT_EQ(PackedVectors::shiftFor(0x3FFF), 1);
  EXPECT_EQ(PackedVectors::shiftFor(1), 14);
  EXPECT_EQ(PackedVectors::shiftFor(0), 0);
  const std::vector<int16_t> shifts{1, 0, 0, 0};
  // With two statics, value 0 pairs with value 2 and value 1 with value 3. 0x3FFF shifted by 1
  // gives 0x7F and 0x0181 gives 0x02, hence 0x7F02; 0 and -0x0181 give 0x00 and 0xFE.
  EXPECT_EQ(PackedVectors::pack(std::vector<int16_t>{0x3FFF, 0, 0x0181, -0x0181}, 4, shifts.data(), 2),
            (std::vector<int16_t>{0x7F02, 0x00FE}));
}

// Vectors of `dim` values drawn over the whole 16-bit range, then the edges of the coding: the
// extremes, zero, and the values around 0x7F00 after a shift.
std::vector<int16_t> drawnVectors(int dim, int count) {
  // The fixed seed makes every run draw the same vectors.
  std::mt19937 random(46);
  std::uniform_int_distribution<int> value(-32768, 32767), small(-300, 300);
  std::vector<int16_t> out;
  for (int v = 0; v < count; ++v) {
    // Every third coefficient spans the full range while the others stay within 300 of zero, so
    // large and small values meet in one vector.
    for (int j = 0; j < dim; ++j) out.push_back(static_cast<int16_t>(j % 3 ? small(random) : value(random)));
  }
  // These eleven vectors follow the `count` drawn ones, so a set drawn with 60 has valid indices
  // up to 70. The -32768 vector makes 32768 the largest magnitude of every coefficient.
  for (int16_t edge : {-32768, 32767, 0, 1, -1, 0x3F80, 0x3F7F, -0x3F80, 0x7EFF, 0x7F00, -0x7F00}) {
    out.insert(out.end(), dim, edge);
  }
  return out;
}

// The packed forms of a whole set equal each vector coded value by value, as the layout defines
// them, and the shifts are those of each coefficient's largest magnitude.
TEST(PackedVectorsTest, SetsPackAsEachValueCodedAlone) {
  for (int staticCount : {1, 8, 10, 13}) {
    const int dim = 2 * staticCount;
    const std::vector<int16_t> vectors = drawnVectors(dim, 500);
    const size_t count = vectors.size() / dim;
    const std::vector<int16_t> shifts = PackedVectors::shifts(vectors, dim);
    const std::vector<int16_t> packed = PackedVectors::pack(vectors, dim, shifts.data(), staticCount);
    // packBytes takes no shifts, because it keeps the low byte of each value as it is.
    const std::vector<int16_t> bytes = PackedVectors::packBytes(vectors, dim, staticCount);
    ASSERT_EQ(packed.size(), count * staticCount);
    ASSERT_EQ(bytes.size(), count * staticCount);
    for (int j = 0; j < dim; ++j) {
      int32_t largest = 0;
      // Widened before abs, since the magnitude of -32768 does not fit in 16 bits.
      for (size_t v = 0; v < count; ++v) largest = std::max(largest, std::abs(int32_t{vectors[v * dim + j]}));
      EXPECT_EQ(shifts[j], PackedVectors::shiftFor(largest)) << j;
    }
    for (size_t v = 0; v < count; ++v) {
      for (int i = 0; i < staticCount; ++i) {
        const int16_t high = vectors[v * dim + i], low = vectors[v * dim + i + staticCount];
        // A word holds coefficient i in its high byte and coefficient i + staticCount in its low
        // byte, so a vector of dim values takes dim / 2 words. The casts to unsigned keep the sign
        // bits of a negative code out of the other byte.
        const auto coded = static_cast<uint16_t>(
            (static_cast<uint16_t>(PackedVectors::code(high, shifts[i])) & 0xFF00) |
            ((static_cast<uint16_t>(PackedVectors::code(low, shifts[i + staticCount])) >> 8) & 0xFF));
        ASSERT_EQ(static_cast<uint16_t>(packed[v * staticCount + i]), coded) << v << " " << i;
        ASSERT_EQ(static_cast<uint16_t>(bytes[v * staticCount + i]), ((high & 0xFF) << 8) | (low & 0xFF));
      }
    }
  }
}

// A cache used by compile after compile gives what packing each compile's vectors directly gives:
// sets that overlap, repeat, grow and come with other shifts.
TEST(PackedVectorCacheTest, GivesWhatPackingDirectlyGives) {
  const int staticCount = 10, dim = 20;
  const std::vector<int16_t> model = drawnVectors(dim, 60);  // the model set's vectors
  const std::vector<int16_t> smallShifts(dim, 1), largeShifts = PackedVectors::shifts(model, dim);
  // The order of the cases matters, as one cache serves them all: a first fill, an overlap in
  // another order, an exact repeat, a new source, a change of shifts, a change back, and an empty
  // set. Source 70 is the last edge vector of the model.
  struct Case {
    std::vector<int32_t> sources;
    const std::vector<int16_t>& shifts;
  } cases[] = {
      {{0, 1, 2, 3, 40}, largeShifts},    {{3, 2, 5, 6, 40, 41}, largeShifts},
      {{3, 2, 5, 6, 40, 41}, largeShifts}, {{70, 0, 12}, largeShifts},
      {{70, 0, 12, 13}, smallShifts},     {{1, 2, 3}, largeShifts},
      {{}, largeShifts},
  };
  PackedVectorCache cache;
  for (const auto& c : cases) {
    std::vector<int16_t> vectors;
    for (int32_t s : c.sources) {
      vectors.insert(vectors.end(), model.begin() + s * dim, model.begin() + (s + 1) * dim);
    }
    const auto cached = cache.pack(vectors, c.sources, dim, c.shifts.data(), staticCount);
    EXPECT_EQ(std::vector<int16_t>(cached.begin(), cached.end()),
              PackedVectors::pack(vectors, dim, c.shifts.data(), staticCount))
        << c.sources.size();
  }
}

// A compile hands the cache its vectors one at a time: the cache asks only for those whose packed
// form it does not keep yet (a source named twice once), and asks again for all after the shifts
// change.
TEST(PackedVectorCacheTest, AsksOnlyForTheVectorsItDoesNotKeep) {
  const int staticCount = 4, dim = 8;
  const std::vector<int16_t> model = drawnVectors(dim, 10);
  const std::vector<int16_t> shifts = PackedVectors::shifts(model, dim), otherShifts(dim, 2);
  PackedVectorCache cache;
  // Each case builds on what the earlier ones left in the cache. In the first, position 2 names
  // source 3 again and is not asked for. In the second, 7 and 1 are kept, so only position 1,
  // source 2, is asked for. The last brings new shifts, so both its sources are asked for although
  // they were kept.
  struct Case {
    std::vector<int32_t> sources;
    const std::vector<int16_t>& shifts;
    std::vector<size_t> asked;  // the positions in `sources` asked for
  } cases[] = {
      {{3, 1, 3, 7}, shifts, {0, 1, 3}},
      {{7, 2, 1}, shifts, {1}},
      {{1, 2, 3, 7}, shifts, {}},
      {{2, 1}, otherShifts, {0, 1}},
  };
  for (const auto& c : cases) {
    std::vector<size_t> asked;
    // The callback receives a position in `sources`, not a source number, and has to look the
    // source up itself.
    const auto packed = cache.pack(
        [&](size_t k) {
          asked.push_back(k);
          return model.data() + static_cast<size_t>(c.sources[k]) * dim;
        },
        c.sources, dim, c.shifts.data(), staticCount);
    EXPECT_EQ(asked, c.asked) << c.sources.size();
    std::vector<int16_t> vectors;
    for (int32_t s : c.sources) vectors.insert(vectors.end(), model.begin() + s * dim, model.begin() + (s + 1) * dim);
    EXPECT_EQ(std::vector<int16_t>(packed.begin(), packed.end()),
              PackedVectors::pack(vectors, dim, c.shifts.data(), staticCount));
  }
}

// A run of values is stored as the same values put one by one, in either byte order.
TEST(Int16FileTest, RunsOfValuesAreStoredAsSingleValues) {
  const compiler_test::TempFolder folder;
  const std::vector<int16_t> values = drawnVectors(3, 50);
  for (int order : {0, 1}) {
    // Both files start with a lone 7, so the run is appended after existing content and not at the
    // start of an empty file.
    Int16File run(order), single(order);
    run.put(7);
    run.put(values);
    single.put(7);
    for (int16_t v : values) single.put(v);
    ASSERT_EQ(run.size(), single.size());
    ASSERT_TRUE(run.save((folder.path() / "run.bin").string()));
    ASSERT_TRUE(single.save((folder.path() / "single.bin").string()));
    std::ifstream a(folder.path() / "run.bin", std::ios::binary), b(folder.path() / "single.bin", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), std::string(std::istreambuf_iterator<char>(b), {}))
        << order;
  }
}

// The compiled model of one HMM state as read back from the output folder.
struct CompiledComponent {
  int16_t weight;
  std::vector<int32_t> mean;      // decoded
  std::vector<int32_t> variance;  // decoded
  int16_t gconst;
};

// Reads the output files whole and follows the references between them. Positions stored in
// hmm.bin and pdf.bin count from word 1 of the file they point into, hence the recurring 1 + in
// the lookups.
class CompiledFolder {
 public:
  CompiledFolder(const fs::path& folder, int dim, bool packed) : dim_(dim), packed_(packed) {
    for (const char* name : {"hmm.bin", "tran.bin", "pdf.bin", "mixture.bin", "mu.bin", "var.bin",
                             "gconst.bin", "scale.bin", "net.bin", "config.bin", "dim.bin"}) {
      files_[name] = readWords(folder / name);
    }
  }
  // The lookup by operator[] yields an empty vector for a name that was not read, and is why the
  // accessors are not const.
  const std::vector<int16_t>& file(const char* name) { return files_[name]; }
  int hmmCount() { return files_["net.bin"][1]; }
  // hmm.bin gives the HMM's record, whose first word is the position of its transitions in
  // tran.bin. That block starts with the state count and is states * states words long with the
  // count included, the same form as the description's transitions.
  std::vector<int16_t> transition(int hmm) {
    const auto& h = files_["hmm.bin"];
    const auto& t = files_["tran.bin"];
    const int tranPos = h[1 + h[1 + hmm]];
    const int states = t[1 + tranPos];
    return {t.begin() + 1 + tranPos, t.begin() + 1 + tranPos + states * states};
  }
  // The HMM record does not store its own length: the state count comes from the transition block
  // it names, and one density fewer than that follows the first word. With 5 states, 4 densities
  // are read.
  std::vector<int32_t> densities(int hmm) {
    const auto& h = files_["hmm.bin"];
    const int record = 1 + h[1 + hmm];
    const int states = files_["tran.bin"][1 + h[record]];
    return {h.begin() + record + 1, h.begin() + record + states};
  }
  // pdf.bin leads to a block in mixture.bin: a component count, then weight, mean index and
  // variance index for each component. The gconst has no index of its own and is found under the
  // variance's.
  std::vector<CompiledComponent> components(int density) {
    const auto& pdf = files_["pdf.bin"];
    const auto& mix = files_["mixture.bin"];
    const int pos = 1 + pdf[1 + density];
    std::vector<CompiledComponent> out;
    for (int c = 0; c < mix[pos]; ++c) {
      const int m = mix[pos + 1 + 3 * c + 1], v = mix[pos + 1 + 3 * c + 2];
      // scale.bin holds the dim_ shifts of the means first and those of the variances after them,
      // so variances are decoded from offset dim_.
      out.push_back({mix[pos + 1 + 3 * c], vector("mu.bin", m, 0), vector("var.bin", v, dim_),
                     files_["gconst.bin"][1 + v]});
    }
    return out;
  }
  // Unpacked vectors take dim_ words. Packed ones take half as many, and the int8_t casts restore
  // the sign of each byte before decoding.
  std::vector<int32_t> vector(const char* name, int index, int scaleOffset) {
    const auto& f = files_[name];
    if (!packed_) return {f.begin() + 1 + index * dim_, f.begin() + 1 + (index + 1) * dim_};
    const int half = dim_ / 2;
    std::vector<int32_t> out(dim_);
    for (int i = 0; i < half; ++i) {
      const auto word = static_cast<uint16_t>(f[1 + index * half + i]);
      out[i] = PackedVectors::decode(static_cast<int8_t>(word >> 8), shift(scaleOffset + i));
      out[i + half] = PackedVectors::decode(static_cast<int8_t>(word & 0xFF), shift(scaleOffset + i + half));
    }
    return out;
  }
  // Without any shifts in scale.bin every coefficient counts as unshifted.
  int shift(int i) { return files_["scale.bin"].empty() ? 0 : files_["scale.bin"][i]; }

 private:
  int dim_;
  bool packed_;
  std::map<std::string, std::vector<int16_t>> files_;
};

// What the source model set says a density holds.
struct SourceModel {
  ModelSetWriter::Description d;
  ModelOptions o;

  // Reads a density record in whichever layout the options chose. Type 0 keeps each weight beside
  // its mean and variance. The other types take weights from a shared row, named by the second
  // word for type 1 and by the component count for type 2. With a packed count the first word
  // holds both: 0x0203 means 3 components with row 2.
  std::vector<ModelSet::Component> components(int32_t density) const {
    const auto& r = d.densities[density];
    const bool packed = o.packedCount && o.pdfType != 0;
    const int n = packed ? (r[0] & 0xFF) : r[0];
    const int row = packed ? r[0] >> 8 : o.pdfType == 1 ? r[1] : n - 1;
    // Only the unpacked type 1 has a row word to skip before the components.
    size_t p = o.pdfType == 1 && !packed ? 2 : 1;
    std::vector<ModelSet::Component> out;
    for (int c = 0; c < n; ++c) {
      ModelSet::Component comp{};
      comp.weight = o.pdfType == 0 ? r[p++] : d.weights[row * d.weightRow + c];
      comp.mean = r[p++];
      comp.variance = r[p++];
      out.push_back(comp);
    }
    return out;
  }
  // Rebuilds a mean as the compiler should see it before packing.
  std::vector<int32_t> mean(int32_t m) const {
    std::vector<int32_t> out(d.config.dim);
    for (int j = 0; j < d.config.dim; ++j) {
      if (o.quantisedMeans) {
        const int code = d.codes[m * d.config.dim + j];
        // A quantised mean is the centroid of its class plus one error per coefficient, and each
        // coefficient has its own run of codebookSize errors: coefficient 2 with code 5 in a
        // codebook of 16 reads errors[37].
        out[j] = d.centroids[d.classes[m]][j] + d.errors[j * d.codebookSize + code];
      } else {
        out[j] = d.means[m][j];
      }
      // The bias applies to the static coefficients alone and saturates at the 16-bit limits.
      if (o.addBias && j < d.config.staticCount) out[j] = std::clamp(out[j] + ModelSet::meanBias()[j], -32768, 32767);
    }
    return out;
  }
};

struct Variant {
  const char* name;
  ModelOptions options;
};

class OutputGrammarRoundTrip : public ::testing::TestWithParam<Variant> {};

// Byte vectors are already codes, so they must decode exactly. Others lose up to one step of the
// high byte, which is 256 before the shift is undone: at shift 0, -32768 coded as -0x7F00 is off
// by 256, and at shift 3 the bound is 32. From shift 9 on the bound would be 0, so it is held at
// 1.
void expectClose(const std::vector<int32_t>& compiled, const std::vector<int32_t>& source,
                 CompiledFolder& folder, int scaleOffset, bool bytes) {
  ASSERT_EQ(compiled.size(), source.size());
  for (size_t j = 0; j < source.size(); ++j) {
    const int s = folder.shift(scaleOffset + static_cast<int>(j));
    if (bytes) {
      EXPECT_EQ(compiled[j], PackedVectors::decode(static_cast<int8_t>(source[j]), s)) << j;
    } else {
      EXPECT_LE(std::abs(compiled[j] - source[j]), std::max(1, 256 >> s)) << j;
    }
  }
}

// Works out from the options which source density and transition each compiled HMM should use,
// then compares contents and not numbers, because the compiler numbers its densities afresh.
TEST_P(OutputGrammarRoundTrip, CompiledModelsMatchTheModelSet) {
  const ModelOptions o = GetParam().options;
  TempFolder folder;
  const LanguageWriter language = tinyLanguage();
  const SourceModel source{tinyModels(language.phones.size(), o), o};
  writeLanguage(folder.path(), language, source.d);
  CRecoFlex flex;
  ASSERT_EQ(flex.LoadLanguage(folder.path().string(), "Lang", "Dict", "Models", 1, 0), 0);
  ASSERT_EQ(flex.ParseGrammar("start(_S). _S --->  hello world | _FILL.", 2, 0, 1), 0);
  const fs::path out = folder.path() / "out";
  fs::create_directories(out);
  ASSERT_EQ(OutputGrammar(flex, out.string(), true, true, 0), 0);

  const int dim = source.d.config.dim, sets = o.sets;
  CompiledFolder compiled(out, dim, true);
  const auto& entries = flex.hmms();
  // Every set has its own run of all HMMs, so HMM h of set s is record s * entries.size() + h.
  ASSERT_EQ(compiled.hmmCount(), static_cast<int>(entries.size()) * sets);
  EXPECT_EQ(compiled.file("config.bin"), (std::vector<int16_t>{1, 1, 1}));
  EXPECT_EQ(compiled.file("dim.bin"), (std::vector<int16_t>{static_cast<int16_t>(source.d.config.staticCount)}));
  std::set<int32_t> sourceDensities;
  for (int s = 0; s < sets; ++s) {
    for (size_t h = 0; h < entries.size(); ++h) {
      const int record = s * static_cast<int>(entries.size()) + static_cast<int>(h);
      std::vector<int32_t> expected;
      int32_t transition;
      if (h == 0) {
        // HMM 0 is the silence, the same in every set. Its description lists the densities and
        // ends with the transition number.
        expected.assign(source.d.silence.begin(), source.d.silence.end() - 1);
        transition = source.d.silence.back();
      } else {
        const auto& e = entries[h];
        transition = o.perSetTransitions ? e.phone * sets + s : e.phone;
        for (int k = 0; k < o.emitting; ++k) {
          if (!o.trees) {
            // Without trees, densities run by phone, then set, then state: phone 4, set 1, state 2
            // with 2 sets of 3 states is (4 * 2 + 1) * 3 + 2 = 29.
            expected.push_back((e.phone * sets + s) * o.emitting + k);
            continue;
          }
          const auto leaves = treeLeaves(language.phones.size(), o, e.phone, s, k);
          // The tree asks about the right context first; only a yes leads to the question about
          // the left one, so leaves[2] answers every no on the right.
          const bool right = e.right == 1 || e.right == 9, left = e.left == 0 || e.left == 3;
          expected.push_back(right ? (left ? leaves[0] : leaves[1]) : leaves[2]);
        }
      }
      EXPECT_EQ(compiled.transition(record), source.d.transitions[transition]) << record;
      const auto densities = compiled.densities(record);
      ASSERT_EQ(densities.size(), expected.size());
      for (size_t k = 0; k < expected.size(); ++k) {
        sourceDensities.insert(expected[k]);
        const auto want = source.components(expected[k]);
        const auto got = compiled.components(densities[k]);
        ASSERT_EQ(got.size(), want.size());
        // The last phone of the language is the filler; checking its size keeps a density of many
        // components in the test.
        if (h > 0 && entries[h].phone == static_cast<int32_t>(language.phones.size()) - 1) {
          EXPECT_EQ(got.size(), 41u);  // the filler
        }
        for (size_t c = 0; c < want.size(); ++c) {
          EXPECT_EQ(got[c].weight, want[c].weight);
          EXPECT_EQ(got[c].gconst, source.d.gconsts[want[c].variance]);
          std::vector<int32_t> mean = source.mean(want[c].mean);
          std::vector<int32_t> variance(source.d.variances[want[c].variance].begin(),
                                        source.d.variances[want[c].variance].end());
          expectClose(got[c].mean, mean, compiled, 0, o.byteMeans);
          expectClose(got[c].variance, variance, compiled, dim, o.byteVariances);
        }
      }
    }
  }
  EXPECT_GE(sourceDensities.size(), 4u);
  // Every density is written once, however many HMMs share it.
  EXPECT_EQ(compiled.file("pdf.bin")[0], static_cast<int16_t>(sourceDensities.size()));
}

// Each variant names only the options that differ from the defaults, so a failure points at one
// storage layout.
INSTANTIATE_TEST_SUITE_P(
    Variants, OutputGrammarRoundTrip,
    ::testing::Values(Variant{"Monophone", {}}, Variant{"MonophoneOneSet", {.sets = 1}},
                      Variant{"Trees", {.trees = true}},
                      Variant{"WeightRows", {.pdfType = 1}},
                      Variant{"WeightRowByCount", {.pdfType = 2}},
                      Variant{"PackedCount", {.pdfType = 1, .packedCount = true}},
                      Variant{"ByteVectors", {.byteMeans = true, .byteVariances = true}},
                      Variant{"MeanBias", {.addBias = true}},
                      Variant{"PerSetTransitions", {.emitting = 3, .perSetTransitions = true}},
                      Variant{"QuantisedMeans", {.quantisedMeans = true}},
                      Variant{"QuantisedMeans16", {.quantisedMeans = true, .codebookSize = 16}}),
    [](const auto& info) { return std::string(info.param.name); });

// Keeps the description after loading, so that a test can alter it, write it again and reload.
class OutputGrammarTest : public ::testing::Test {
 protected:
  int load(const ModelOptions& o) {
    const LanguageWriter language = tinyLanguage();
    description_ = tinyModels(language.phones.size(), o);
    writeLanguage(folder_.path(), language, description_);
    // The load's result is returned unchecked, as one test expects it to fail. The fifth argument
    // sets the byte order of the output, with 1 for low byte first.
    return flex_.LoadLanguage(folder_.path().string(), "Lang", "Dict", "Models", 1, 0);
  }
  TempFolder folder_;
  CRecoFlex flex_;
  ModelSetWriter::Description description_;
};

TEST_F(OutputGrammarTest, SixteenBitOutputKeepsTheMeansExactly) {
  ASSERT_EQ(load({}), 0);
  ASSERT_EQ(flex_.ParseGrammar("start(_S). _S ---> o.", 2, 0, 1), 0);
  ASSERT_EQ(OutputGrammar(flex_, folder_.path().string(), false, false, 1), 8);
  const auto mu = readWords(folder_.path() / "mu.bin");
  ASSERT_GT(mu.size(), 1u);
  // After the count each mean takes four whole words, one per coefficient, and with nothing
  // shifted there is no scale.bin.
  EXPECT_EQ(mu.size(), 1 + static_cast<size_t>(mu[0]) * 4);
  EXPECT_EQ(readWords(folder_.path() / "config.bin"), (std::vector<int16_t>{0, 0, 1}));
  EXPECT_FALSE(fs::exists(folder_.path() / "scale.bin"));
}

TEST_F(OutputGrammarTest, ByteModelsNeedThePackedForm) {
  ASSERT_EQ(load({.byteMeans = true}), 0);
  ASSERT_EQ(flex_.ParseGrammar("start(_S). _S ---> o.", 2, 0, 1), 0);
  // The same loaded grammar is output twice: the unpacked form is refused with 5, and that refusal
  // does not spoil the packed output that follows.
  EXPECT_EQ(OutputGrammar(flex_, folder_.path().string(), false, true, 0), 5);
  EXPECT_EQ(OutputGrammar(flex_, folder_.path().string(), true, true, 0), 0);
}

TEST_F(OutputGrammarTest, ByteMeansWithBiasAreRefusedAtLoad) {
  EXPECT_EQ(load({.byteMeans = true, .addBias = true}), 5);
}

// The first output succeeds, which shows that the later failure comes from the changed silence
// alone. Loading and parsing still accept the altered models; the mismatch is reported by
// OutputGrammar.
TEST_F(OutputGrammarTest, InconsistentModelsFailTheOutput) {
  ASSERT_EQ(load({}), 0);
  ASSERT_EQ(flex_.ParseGrammar("start(_S). _S ---> o.", 2, 0, 1), 0);
  ASSERT_EQ(OutputGrammar(flex_, folder_.path().string(), true, true, 0), 0);
  // A silence HMM naming a transition record of another state count.
  description_.silence = {0, 0, 0, 0};
  ASSERT_TRUE(ModelSetWriter::write((folder_.path() / "Lang" / "Models").string(), description_));
  ASSERT_EQ(flex_.LoadLanguage(folder_.path().string(), "Lang", "Dict", "Models", 1, 0), 0);
  ASSERT_EQ(flex_.ParseGrammar("start(_S). _S ---> o.", 2, 0, 1), 0);
  EXPECT_EQ(OutputGrammar(flex_, folder_.path().string(), true, true, 0), 1);
}

TEST_F(OutputGrammarTest, HighByteFirstWhenAsked) {
  ASSERT_EQ(load({}), 0);
  // Loads the folder again with byte order 0, since load() asks for low byte first.
  ASSERT_EQ(flex_.LoadLanguage(folder_.path().string(), "Lang", "Dict", "Models", 0, 0), 0);
  ASSERT_EQ(flex_.ParseGrammar("start(_S). _S ---> o.", 2, 0, 1), 0);
  ASSERT_EQ(OutputGrammar(flex_, folder_.path().string(), true, true, 0), 0);
  // readWords takes the low byte first, so a 1 stored high byte first reads as 0x0100. The third
  // word is the byte order itself, and 0 reads the same either way.
  EXPECT_EQ(readWords(folder_.path() / "config.bin"), (std::vector<int16_t>{0x0100, 0x0100, 0}));
}

}  // namespace output_grammar_test
