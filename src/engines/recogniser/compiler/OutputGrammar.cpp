/*
 * Writes a compiled grammar as the set of 16-bit files the recogniser loads: the word list, the
 * network, and the part of the acoustic models that the network uses. The network goes first; then
 * ModelReducer gathers and renumbers the models, and the HMM, mixture and vector files are written
 * from its result, so their numbers agree with each other. Output collects failures and keeps the
 * first reason, which OutputGrammar hands back with its result code. Positions inside the files
 * count from the value after the first, which holds the length.
 */
#include "engines/recogniser/compiler/OutputGrammar.h"

#include <algorithm>
#include <span>

#include "engines/recogniser/compiler/CRecoFlex.h"
#include "engines/recogniser/compiler/Int16File.h"
#include "engines/recogniser/compiler/PackedVectorCache.h"
#include "engines/recogniser/compiler/ModelReducer.h"
#include "engines/recogniser/compiler/PackedVectors.h"
#include "engines/recogniser/files/AtomicFileWriter.h"

namespace {

// Serves the failure messages; the refusal itself comes from Int16File.
constexpr size_t kMaxValuesAfterFirst = 65535;

bool writeWordList(const CRecoFlex& flex, const std::string& path) {
  std::string text;
  for (const auto& w : flex.words()) text += w + '\n';
  return AtomicFileWriter::writeIfChanged(path, text);
}

// Laid out like a symbol's record in the network, with 0 where the HMM number would stand.
void putList(Int16File& f, const std::vector<int32_t>& list) {
  f.put(0);
  f.put(static_cast<int64_t>(list.size()));
  for (int32_t v : list) f.put(v);
}

// The header is followed by the positions of the start list, the stop list and each symbol, then
// by the records in that order. Positions are computed before the records are written, so the
// lengths assumed here must match what is put below.
Int16File netFile(const CRecoFlex& flex) {
  const auto& symbols = flex.symbols();
  const int64_t entries = static_cast<int64_t>(flex.hmms().size());
  const int64_t sets = flex.models().config().setCount;
  Int16File f(flex.byteOrder());
  f.put(0);  // T, set below
  f.put(entries * sets);
  f.put(static_cast<int64_t>(symbols.size()));
  f.put(static_cast<int64_t>(flex.words().size()));
  f.put(sets);
  f.put(entries);
  // Eight header values and one position per symbol come before the start list; leaving out the
  // first value makes that 7 plus the symbols. With 3 symbols, 1 start entry and 2 stop entries,
  // the start list is at 10, the stop list at 13 and the first symbol at 17.
  const int64_t start = static_cast<int64_t>(symbols.size()) + 7;
  const int64_t stop = start + 2 + static_cast<int64_t>(flex.startList().size());
  f.put(start);
  f.put(stop);
  int64_t position = stop + 2 + static_cast<int64_t>(flex.stopList().size());
  for (const auto& sym : symbols) {
    f.put(position);
    // HMM number, count and successors, plus one more value when the symbol ends a word.
    position += 2 + static_cast<int64_t>(sym.successors.size()) + (sym.word != CRecoFlex::kNoWord);
  }
  putList(f, flex.startList());
  putList(f, flex.stopList());
  for (const auto& sym : symbols) {
    const bool endsWord = sym.word != CRecoFlex::kNoWord;
    f.put(sym.hmm);
    // The top bit of the count tells the reader that a word number follows the successors: 5
    // successors and a word give 0x8005. That leaves 15 bits for the number of successors.
    f.put(static_cast<int64_t>(sym.successors.size()) + (endsWord ? 0x8000 : 0));
    for (int32_t s : sym.successors) f.put(s);
    if (endsWord) f.put(sym.word);
  }
  // The length is known only now and replaces the 0 put at the start.
  f.set(0, static_cast<int64_t>(f.size()) - 1);
  return f;
}

// One phone per entry of the HMM list, without a leading count. The entries are not repeated per
// set, unlike the HMMs in hmm.bin.
Int16File hmm2phoneFile(const CRecoFlex& flex) {
  Int16File f(flex.byteOrder());
  for (const auto& h : flex.hmms()) f.put(h.phone);
  return f;
}

Int16File hmmFile(const CRecoFlex& flex, const ModelReducer& reduced) {
  Int16File f(flex.byteOrder());
  f.put(0);
  // The records start right after the position table, so the first position equals the number of
  // HMMs. Two HMMs with 3 densities each are at 2 and 2 + 1 + 3 = 6.
  int64_t position = static_cast<int64_t>(reduced.hmms().size());
  for (const auto& h : reduced.hmms()) {
    f.put(position);
    position += 1 + static_cast<int64_t>(h.densities.size());
  }
  for (const auto& h : reduced.hmms()) {
    f.put(h.transitionPosition);
    for (int32_t d : h.densities) f.put(d);
  }
  f.set(0, static_cast<int64_t>(f.size()) - 1);
  return f;
}

Int16File withLength(int byteOrder, const std::vector<int16_t>& values) {
  Int16File f(byteOrder);
  f.put(static_cast<int64_t>(values.size()));
  f.put(values);
  return f;
}

// Writes "mixture.bin" (T, then the densities) and "pdf.bin" (count, then each density's position).
void mixtureFiles(const ModelReducer& reduced, Int16File& mixture, Int16File& pdf) {
  mixture.put(0);
  pdf.put(static_cast<int64_t>(reduced.densities().size()));
  for (const auto& d : reduced.densities()) {
    pdf.put(static_cast<int64_t>(mixture.size()) - 1);  // refused beyond 16 bits
    // A count and three values per component: a first density of 2 components takes 7 values, so
    // the second is at position 7.
    mixture.put(static_cast<int64_t>(d.components.size()));
    for (const auto& c : d.components) {
      mixture.put(c.weight);
      mixture.put(c.mean);
      mixture.put(c.variance);
    }
  }
  mixture.set(0, static_cast<int64_t>(mixture.size()) - 1);
}

// The compiled means or variances: the model set's vectors that `sources` name, in order, the
// means with the bias added to their static part unless they are bytes. A compile reads them one
// at a time where it can: gathered into one block they would be copied, and the block's pages
// made, at every compile.
class VectorSet {
 public:
  // Keeps references to the flex's models and packing cache and to the source list, so these must
  // outlive the set. The bias reaches at most as far as the static part and the bias table both
  // go: 8 coefficients when 8 are static, 10 when there are 12.
  VectorSet(const CRecoFlex& flex, const std::vector<int32_t>& sources, bool means)
      : models_(flex.models()),
        sources_(sources),
        means_(means),
        addBias_(means && !models_.config().byteMeans && models_.config().addBias),
        storedAsBytes_(means ? models_.config().byteMeans != 0 : models_.config().byteVariances != 0),
        packed_(means ? flex.packedMeans() : flex.packedVariances()),
        biased_(std::min<int>(models_.config().staticCount, static_cast<int>(ModelSet::meanBias().size()))),
        biasedVector_(static_cast<size_t>(models_.config().dim)) {}

  const std::vector<int32_t>& sources() const { return sources_; }
  bool storedAsBytes() const { return storedAsBytes_; }
  PackedVectorCache& packed() const { return packed_; }

  // The k-th vector (dim values), valid until the next call.
  const int16_t* at(size_t k) {
    const std::span<const int16_t> stored = means_ ? models_.mean(sources_[k]) : models_.variance(sources_[k]);
    // Variances, byte means and sets without bias need no copy; the pointer then leads into the
    // model set itself.
    if (!addBias_) return stored.data();
    const auto& bias = ModelSet::meanBias();
    // The stored vector is copied afresh for each call, so the bias is added once and the model
    // set stays as it was loaded.
    std::copy(stored.begin(), stored.end(), biasedVector_.begin());
    for (int i = 0; i < biased_; ++i) {
      // Held to the 16-bit range instead of wrapping: 20000 + 14951 becomes 32767.
      biasedVector_[i] = static_cast<int16_t>(std::clamp<int32_t>(biasedVector_[i] + bias[i], -32768, 32767));
    }
    return biasedVector_.data();
  }
  // Every vector, one after another.
  UninitialisedVector<int16_t> gathered() {
    // The work vector has the model set's dimension even when no bias is added, so its size serves
    // as dim here and in shifts.
    const size_t dim = biasedVector_.size();
    UninitialisedVector<int16_t> values(sources_.size() * dim);
    for (size_t k = 0; k < sources_.size(); ++k) std::copy_n(at(k), dim, values.begin() + static_cast<std::ptrdiff_t>(k * dim));
    return values;
  }
  // The packing shifts of the vectors, as PackedVectors::shifts gives them.
  std::vector<int16_t> shifts() {
    // One running entry per dimension, updated vector by vector, so the shifts are found without
    // gathering the vectors. They are taken after the bias, as the packed values will be.
    std::vector<int32_t> largest(biasedVector_.size(), 0);
    for (size_t k = 0; k < sources_.size(); ++k) PackedVectors::widen(largest, at(k));
    return PackedVectors::shiftsFor(largest);
  }

 private:
  // Declared first because the initialisers of the later members read the configuration through
  // it.
  const ModelSet& models_;
  const std::vector<int32_t>& sources_;  // the model set's numbers of the vectors
  bool means_, addBias_, storedAsBytes_;
  PackedVectorCache& packed_;  // the language's packed forms
  int biased_;
  std::vector<int16_t> biasedVector_;
};

// The count of vectors, then the data in one of three forms: plain 16-bit values, packed bytes, or
// packed words. Just the last uses the shifts, and it fetches its vectors one by one through the
// cache, which is given the source numbers along with them.
Int16File vectorFile(int byteOrder, VectorSet& set, int dim, bool pack, const int16_t* shifts,
                     int staticCount) {
  Int16File f(byteOrder);
  f.put(static_cast<int64_t>(set.sources().size()));
  if (!pack) f.put(set.gathered());
  else if (set.storedAsBytes()) f.put(PackedVectors::packBytes(set.gathered(), dim, staticCount));
  else f.put(set.packed().pack([&](size_t k) { return set.at(k); }, set.sources(), dim, shifts, staticCount));
  return f;
}

// Why a compiled file fails: the first value it refused, or its write.
std::string failureOf(const Int16File& f, const std::string& name, const std::string& folder) {
  // Nothing was refused, so the contents were fine and the write itself failed.
  if (!f.refused()) return name + " could not be written in " + folder;
  const std::string limits = "a compiled file holds at most " + std::to_string(kMaxValuesAfterFirst) +
                             " 16-bit values after its first, each at most 65535, and a symbol at most 32767 successors";
  const size_t values = f.size() - 1;
  // The length fits, so a single value, such as a position or a count, was too large, and the
  // message names it.
  if (values <= kMaxValuesAfterFirst)
    return "the grammar is too large for the compiled format: " + name + " needs the value " +
           std::to_string(*f.refused()) + "; " + limits + " (compile fewer or shorter alternatives)";
  // The percentage is how much of this size would fit: 100000 values give 6553500 / 100000 = 65.
  // The division cannot be by zero, because this point is reached only above the limit.
  return "the grammar is too large for the compiled format: " + name + " would hold " + std::to_string(values) +
         " values after its first; " + limits + " (a grammar about " +
         std::to_string(kMaxValuesAfterFirst * 100 / values) + " % of this one's size fits: fewer or shorter alternatives)";
}

// Saves files into one folder and remembers whether something failed. Later files are still
// attempted after a failure, but the reason kept is that of the first, so callers can write
// several files and look at ok once.
class Output {
 public:
  Output(const std::string& folder, int byteOrder) : folder_(folder), byteOrder_(byteOrder) {}
  void save(const Int16File& f, const char* name) {
    if (f.save(folder_ + "/" + name)) return;
    if (ok_) why_ = failureOf(f, name, folder_);
    ok_ = false;
  }
  void fail(std::string why) {
    if (ok_) why_ = std::move(why);
    ok_ = false;
  }
  bool ok() const { return ok_; }
  int byteOrder() const { return byteOrder_; }
  const std::string& why() const { return why_; }

 private:
  std::string folder_;
  int byteOrder_;
  bool ok_ = true;
  std::string why_;
};

// Writes the transition, density, mean, variance and scale files from the reduced models. The
// scales must be complete before the vectors are written, since packing uses them and the reader
// gets the same values from scale.bin.
void writeModels(const CRecoFlex& flex, const ModelReducer& reduced, bool packMeans,
                 bool packVariances, Output& out) {
  const ModelSet& models = flex.models();
  const auto& cfg = models.config();
  const int order = flex.byteOrder();
  Int16File mixture(order), pdf(order);
  mixtureFiles(reduced, mixture, pdf);
  out.save(withLength(order, reduced.transitions()), "tran.bin");
  out.save(pdf, "pdf.bin");
  out.save(mixture, "mixture.bin");

  VectorSet means(flex, reduced.meanSources(), true);
  VectorSet variances(flex, reduced.varianceSources(), false);
  std::vector<int16_t> gconsts;
  gconsts.reserve(reduced.varianceSources().size());
  // Constants belong to variances, so they follow the compiled variance order and share its
  // numbers.
  for (int32_t v : reduced.varianceSources()) gconsts.push_back(models.gconst(v));
  // True when 16-bit vectors get packed; that form needs as many deltas as static values, hence
  // the check that follows.
  const bool packsWords = (packMeans && !cfg.byteMeans) || (packVariances && !cfg.byteVariances);
  if (packsWords && cfg.dim != 2 * cfg.staticCount)
    return out.fail("the model set's dimension is not twice its static count");
  // The first dim values are for the means and the next dim for the variances. A half that is
  // packed from words gets freshly computed shifts below; a byte half keeps the model set's
  // scales, and missing ones are 0.
  std::vector<int16_t> scales = models.scales();
  scales.resize(2 * cfg.dim, 0);
  if (packMeans && !cfg.byteMeans) {
    auto s = means.shifts();
    std::copy(s.begin(), s.end(), scales.begin());
  }
  if (packVariances && !cfg.byteVariances) {
    auto s = variances.shifts();
    std::copy(s.begin(), s.end(), scales.begin() + cfg.dim);
  }
  out.save(vectorFile(order, means, cfg.dim, packMeans, scales.data(), cfg.staticCount), "mu.bin");
  out.save(vectorFile(order, variances, cfg.dim, packVariances, scales.data() + cfg.dim,
                      cfg.staticCount),
           "var.bin");
  out.save(withLength(order, gconsts), "gconst.bin");
  // With plain 16-bit vectors on both sides there is nothing to scale, and no scale file is
  // written.
  if (packsWords || cfg.byteMeans || cfg.byteVariances) {
    Int16File scale(order);
    scale.put(scales);
    out.save(scale, "scale.bin");
  }
  Int16File dim(order);
  // The static count, not the full dimension, which is twice as large.
  dim.put(cfg.staticCount);
  out.save(dim, "dim.bin");
}

// Tells how the vector files are stored: the two packing flags, then the byte order, itself
// written in that order.
void writeConfig(bool packMeans, bool packVariances, Output& out) {
  Int16File f(out.byteOrder());
  f.put(packMeans ? 1 : 0);
  f.put(packVariances ? 1 : 0);
  f.put(out.byteOrder());
  out.save(f, "config.bin");
}

// The quantisation data; the recogniser does not read it, so its failures are not reported.
void saveVq(const CRecoFlex& flex, const ModelReducer& reduced, const std::string& folder) {
  const ModelSet& models = flex.models();
  Int16File classes(flex.byteOrder());
  classes.put(static_cast<int64_t>(reduced.meanSources().size()));
  // In the order of the compiled means, one byte each: the low byte of the class.
  for (int32_t m : reduced.meanSources()) classes.putByte(models.meanClass(m) & 0xFF);
  classes.save(folder + "/o2amidx.bin");
  Int16File centroids(flex.byteOrder());
  // The centroids are written whole, because the class numbers were not renumbered and still refer
  // to the model set's own list.
  centroids.put(models.centroidCount());
  centroids.put(models.centroidLength());
  centroids.put(models.centroids());
  centroids.save(folder + "/vqcentr.bin");
}

}  // namespace

// Returns 5 when vectors stored as bytes are to be written unpacked, 1 on a failure, and on
// success 8 if resultFlag is set, else 0. The reason is filled in for result 1 alone, and why may
// be null. Files written before a failure stay in the folder.
int OutputGrammar(CRecoFlex& flex, const std::string& folder, bool packMeans, bool packVariances,
                  int resultFlag, std::string* why) {
  const auto& cfg = flex.models().config();
  if ((cfg.byteMeans && !packMeans) || (cfg.byteVariances && !packVariances)) return 5;
  Output out(folder, flex.byteOrder());
  const auto failed = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return 1;
  };
  if (!writeWordList(flex, folder + "/word.lis")) return failed("word.lis could not be written in " + folder);
  out.save(netFile(flex), "net.bin");
  out.save(hmm2phoneFile(flex), "hmm2phone.bin");
  // Checked before the models are gathered, so a grammar too large for the network file ends here
  // without that work.
  if (!out.ok()) return failed(out.why());
  ModelReducer reduced;
  if (!reduced.reduce(flex)) return failed("the models the grammar uses could not be gathered");
  out.save(hmmFile(flex, reduced), "hmm.bin");
  writeModels(flex, reduced, packMeans, packVariances, out);
  writeConfig(packMeans, packVariances, out);
  if (!out.ok()) return failed(out.why());
  // Reached once the files the recogniser needs are in place, so a failure here cannot change the
  // result.
  saveVq(flex, reduced, folder);
  return resultFlag ? 8 : 0;
}
