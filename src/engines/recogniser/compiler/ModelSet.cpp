/*
 * Reads a model folder into flat arrays and answers lookups on them: from a phone, its contexts, a
 * state and a set to a density number, and from there to weights, means and variances. load runs
 * the readers in a fixed order, because the configuration gives the sizes for the rest and the
 * quantisation classes must be there before means can be rebuilt from them. Inconsistent data
 * raises LanguageDataError, which load, density and components turn into their failure results.
 * The plain accessors for vectors and constants do no range check and rely on numbers that
 * components has accepted.
 */
#include "engines/recogniser/compiler/ModelSet.h"

#include <fstream>
#include <optional>

#include "engines/recogniser/compiler/ByteReader.h"

namespace {
bool exists(const std::string& path) { return std::ifstream(path).good(); }

// Copies into the std::vector type that the accessors of scales, silence and centroids return.
std::vector<int16_t> plain(const KeptVector<int16_t>& values) { return {values.begin(), values.end()}; }

void require(bool condition, const char* what) {
  if (!condition) throw LanguageDataError(what);
}

// Element i, or LanguageDataError when i lies outside. The index is signed and wide, so a negative
// number read from a file is caught rather than wrapped round.
template <typename Values>
typename Values::value_type at(const Values& v, int64_t i) {
  require(i >= 0 && static_cast<uint64_t>(i) < v.size(), "index out of range");
  return v[static_cast<size_t>(i)];
}

// Reads `count` vectors of `dim` values, as bytes (sign-extended) or as int16.
KeptVector<int16_t> readVectors(ByteReader& in, int64_t count, int32_t dim, bool bytes) {
  if (!bytes) return in.i16s(count * dim);
  const KeptVector<uint8_t> stored = in.bytes(count * dim);
  KeptVector<int16_t> out(stored.size());
  // The detour through int8_t restores the sign: the byte 0xFE becomes -2, not 254.
  for (size_t i = 0; i < stored.size(); ++i) out[i] = static_cast<int8_t>(stored[i]);
  return out;
}
}  // namespace

// What the compile adds to the first static coefficients of each mean when addBias is set and the
// means are not bytes.
const std::array<int16_t, 10>& ModelSet::meanBias() {
  static const std::array<int16_t, 10> bias{14951, -2789, -811, 1563, -3013,
                                            -1346, 973,   -884, 355,  -496};
  return bias;
}

// Starts from an empty set, so a second load keeps nothing of the first, and clears it again on an
// error, so that result 1 leaves no half-read data behind.
int ModelSet::load(const std::string& folder) {
  *this = ModelSet();
  try {
    readConfig(folder);
    // Most bias values, such as 14951, lie outside the range of a byte mean, so the two options
    // exclude each other.
    if (config_.byteMeans && config_.addBias) return 5;
    if (config_.byteMeans || config_.byteVariances) {
      ByteReader in = ByteReader::open(folder + "/scale.bin");
      // One value per dimension for the means, then one per dimension for the variances.
      scales_ = plain(in.i16s(2 * config_.dim));
    }
    readTrees(folder);
    readTransitions(folder);
    readDensities(folder);
    // Must come before readMeans: rebuildMeans takes its classes and centroids from here.
    readVq(folder);
    readMeans(folder);
    readVariances(folder);
    ByteReader sil = ByteReader::open(folder + "/fxsil.hmm");
    int16_t n = sil.i16();
    // The count includes the transition record at the end, so 2 is one density and its record.
    // ModelReducer::reduce depends on this minimum when it splits the list.
    require(n >= 2, "silence HMM too short");
    silence_ = plain(sil.i16s(n));
  } catch (const LanguageDataError&) {
    *this = ModelSet();
    return 1;
  }
  return 0;
}

// Nine values are required, of which the sixth and the ninth are not used; the density type and
// the packing flag may follow. A file of 36 bytes leaves both at 0, one of 40 sets the density
// type alone.
void ModelSet::readConfig(const std::string& folder) {
  std::optional<ByteReader> file = ByteReader::openIfPresent(folder + "/fxconfig.bin");
  if (!file) return;  // the defaults stand
  ByteReader& in = *file;
  const KeptVector<int32_t> v = in.i32s(9);
  config_ = Config{v[0], v[1], v[2], v[3], v[4], v[6], v[7], 0, 0};
  if (in.remaining() >= 4) config_.pdfType = in.i32();
  if (in.remaining() >= 4) config_.packedCount = in.i32();
  // Later code multiplies and divides by these sizes and indexes with them, so they are bounded
  // before another file is read.
  require(config_.dim > 0 && config_.dim <= 256 && config_.staticCount > 0 &&
              config_.staticCount <= config_.dim && config_.setCount > 0 &&
              config_.setCount <= 16 && config_.pdfType >= 0 && config_.pdfType <= 2,
          "bad configuration");
  // The recogniser's front end hands the search its static cepstra (at most 16) and their deltas:
  // a set of any other shape would be scored against vectors it was not made for.
  require(config_.dim == 2 * config_.staticCount && config_.staticCount <= 16,
          "the model set does not match the front end: dim = 2 x static count, at most 16 static");
}

// The presence of the question file decides the mode: without it densities are counted by
// monophoneDensity, with it the other three files must exist too.
void ModelSet::readTrees(const std::string& folder) {
  monophone_ = !exists(folder + "/_qs.bin");
  if (monophone_) return;
  ByteReader qs = ByteReader::open(folder + "/_qs.bin");
  questions_ = qs.bytes(qs.count32(1));
  ByteReader qt = ByteReader::open(folder + "/_qstbl.bin");
  questionTable_ = qt.i32s(qt.count32(4));
  ByteReader tree = ByteReader::open(folder + "/_tree.bin");
  // This file and the tree table give their length in bytes, unlike the question table, hence the
  // division by the size of an element.
  treeData_ = tree.i16s(tree.count32(1) / 2);
  ByteReader table = ByteReader::open(folder + "/_treetbl.bin");
  treeTable_ = table.i32s(table.count32(1) / 4);
}

void ModelSet::readTransitions(const std::string& folder) {
  ByteReader cb = ByteReader::open(folder + "/fxtran.cb");
  transitions_ = cb.i16s(cb.count32(2));
  ByteReader off = ByteReader::open(folder + "/fxtran.off");
  transitionOffsets_ = off.i32s(off.count32(4));
  // Once this has passed, stateCount gives -1 just for a record number outside the table.
  for (size_t c = 0; c < transitionOffsets_.size(); ++c) {
    require(stateCount(static_cast<int32_t>(c)) >= 2, "bad transition record");
  }
}

// The offset file holds the number of densities but no positions, so these are found by walking
// the records, each of which tells its own length. components decodes the same layouts, so a
// change to one must be made in both.
void ModelSet::readDensities(const std::string& folder) {
  ByteReader cb = ByteReader::open(folder + "/fxclust.cb");
  clusters_ = cb.i16s(cb.count32(2));
  if (config_.pdfType != 0) {
    ByteReader w = ByteReader::open(folder + "/fxweight.cb");
    int64_t n = w.i32();
    weightRow_ = w.i16();
    require(weightRow_ > 0, "bad weight row length");
    weights_ = w.i16s(n);
  }
  ByteReader off = ByteReader::open(folder + "/fxclust.off");
  int32_t count = off.i32();
  // A density takes at least one value, so a larger count cannot be right; the check also bounds
  // the reserve below.
  require(count >= 0 && static_cast<size_t>(count) <= clusters_.size(), "bad density count");
  const bool packed = config_.packedCount && config_.pdfType != 0;
  densityPositions_.reserve(static_cast<size_t>(count));
  int64_t pos = 0;
  for (int32_t i = 0; i < count; ++i) {
    densityPositions_.push_back(static_cast<int32_t>(pos));
    int16_t first = at(clusters_, pos);
    // A packed first value carries the component count in its low byte and the weight row in its
    // high byte: 0x0302 is 2 components with row 3.
    int64_t n = packed ? (first & 0xFF) : first;
    require(n > 0, "empty density");
    // Type 0 stores weight, mean and variance for each component, so 2 components take 1 + 6 = 7
    // values. The other types store mean and variance and take the weight from a shared row;
    // unpacked type 1 spends one more value on the row number, giving 2 + 4 = 6.
    int64_t length = config_.pdfType == 0 ? 1 + 3 * n
                     : config_.pdfType == 1 && !packed ? 2 + 2 * n
                                                                     : 1 + 2 * n;
    pos += length;
    require(pos <= static_cast<int64_t>(clusters_.size()), "density beyond its file");
  }
}

void ModelSet::readVq(const std::string& folder) {
  ByteReader cls = ByteReader::open(folder + "/ROM2cls.bin");
  int16_t m = cls.i16();
  // The second header value is read past and not used.
  cls.i16();
  classes_ = cls.i16s(m);
  ByteReader centr = ByteReader::open(folder + "/cls_centr.bin");
  centroidCount_ = centr.i16();
  centroidLength_ = centr.i16();
  require(centroidCount_ >= 0 && centroidLength_ >= 0, "bad centroid sizes");
  centroids_ = plain(centr.i16s(static_cast<int64_t>(centroidCount_) * centroidLength_));
}

// A folder holds its means either as vectors or as codes; the absence of the vector file selects
// the codes.
void ModelSet::readMeans(const std::string& folder) {
  if (!exists(folder + "/fxmean.cb")) {
    rebuildMeans(folder);
    return;
  }
  ByteReader in = ByteReader::open(folder + "/fxmean.cb");
  int64_t n = in.i32();
  means_ = readVectors(in, n, config_.dim, config_.byteMeans);
  meanCount_ = static_cast<int32_t>(n);
}

// Each coefficient is that of the mean's class centroid plus a correction, which a code picks from
// the error codebook of that coefficient. There is one mean per class entry, so readVq must have
// run.
void ModelSet::rebuildMeans(const std::string& folder) {
  ByteReader err = ByteReader::open(folder + "/fxerrcb.bin");
  const int16_t k = err.i16();
  // The two sizes fix the width of a code, 8 or 4 bits, and make k - 1 a valid mask.
  require(k == 256 || k == 16, "bad error codebook size");
  const KeptVector<int16_t> errors = err.i16s(static_cast<int64_t>(config_.dim) * k);
  ByteReader enc = ByteReader::open(folder + "/fxenc.bin");
  const KeptVector<int16_t> codes = enc.i16s(enc.count32(2));
  const int perWord = k == 256 ? 2 : 4, bits = k == 256 ? 8 : 4;
  const int32_t dim = config_.dim;
  meanCount_ = static_cast<int32_t>(classes_.size());
  // A centroid may be longer than a mean, and then its tail is ignored; a shorter one would let j
  // run into the next centroid.
  require(centroidLength_ >= dim, "centroids shorter than the means");
  means_.assign(static_cast<size_t>(meanCount_) * dim, 0);
  for (int32_t i = 0; i < meanCount_; ++i) {
    for (int32_t j = 0; j < dim; ++j) {
      int64_t e = static_cast<int64_t>(i) * dim + j;
      // Codes lie in a word from the low bits up. With dim 16 and k = 16, coefficient 3 of mean 1
      // is e = 19: word 4, shift 12, the top four bits.
      auto word = static_cast<uint16_t>(at(codes, e / perWord));
      int code = (word >> (bits * (e % perWord))) & (k - 1);
      int32_t centroid = at(centroids_, static_cast<int64_t>(classes_[i]) * centroidLength_ + j);
      means_[e] = static_cast<int16_t>(centroid + errors[static_cast<size_t>(j) * k + code]);
    }
  }
  // The rebuilt values are 16 bits wide, so the compile must not treat them as bytes.
  config_.byteMeans = 0;
}

void ModelSet::readVariances(const std::string& folder) {
  ByteReader in = ByteReader::open(folder + "/fxvar.cb");
  int64_t n = in.i32();
  variances_ = readVectors(in, n, config_.dim, config_.byteVariances);
  varianceCount_ = static_cast<int32_t>(n);
  ByteReader g = ByteReader::open(folder + "/fxgconst.cb");
  gconsts_ = g.i16s(g.count32(2));
  // gconst is indexed by variance number without a check, so each variance needs its constant.
  require(gconsts_.size() >= static_cast<size_t>(varianceCount_), "missing Gaussian constants");
}

// A view into the set's own storage, which the next load invalidates. The number must be in range,
// as those from components are.
std::span<const int16_t> ModelSet::mean(int32_t i) const {
  return std::span(means_).subspan(static_cast<size_t>(i) * config_.dim, config_.dim);
}

std::span<const int16_t> ModelSet::variance(int32_t i) const {
  return std::span(variances_).subspan(static_cast<size_t>(i) * config_.dim, config_.dim);
}

// Means read as vectors may outnumber the classes; one without a class gets 0.
int16_t ModelSet::meanClass(int32_t i) const {
  return i >= 0 && static_cast<size_t>(i) < classes_.size() ? classes_[i] : 0;
}

// With 2 sets and records per set, phone 3 in set 1 has record 3 * 2 + 1 = 7; with shared records
// it is 3 in both sets.
int32_t ModelSet::transitionNumber(int32_t phone, int32_t set) const {
  return config_.perSetTransitions ? phone * config_.setCount + set : phone;
}

int64_t ModelSet::transitionPosition(int32_t record) const {
  if (record < 0 || static_cast<size_t>(record) >= transitionOffsets_.size()) return -1;
  int64_t pos = transitionOffsets_[record];
  return pos >= 0 && static_cast<size_t>(pos) < transitions_.size() ? pos : -1;
}

// The count is the first value of the record and takes the place of the first of its n x n values,
// so a record of 3 states spans 9 values, count included. One that would run past the data counts
// as missing.
int32_t ModelSet::stateCount(int32_t record) const {
  int64_t pos = transitionPosition(record);
  if (pos < 0) return -1;
  int32_t n = transitions_[pos];
  if (n < 2 || pos + static_cast<int64_t>(n) * n > static_cast<int64_t>(transitions_.size())) return -1;
  return n;
}

// Does no check of its own; call it with a position whose record has passed stateCount.
std::vector<int16_t> ModelSet::transitionRecord(int64_t position) const {
  int32_t n = transitions_[position];
  auto begin = transitions_.begin() + position;
  return {begin, begin + static_cast<std::ptrdiff_t>(n) * n};
}

int32_t ModelSet::density(int32_t phone, int32_t left, int32_t right, int32_t state,
                          int32_t set) const {
  try {
    return monophone_ ? monophoneDensity(phone, state, set)
                      : treeDensity(phone, left, right, state, set);
  } catch (const LanguageDataError&) {
    return -1;
  }
}

// Without trees the densities are numbered by phone, then set, then state, so the number is the
// emitting states of the earlier pairs plus the state. With 2 sets and 4 states throughout (3
// emitting), state 2 of phone 1 in set 1 follows three pairs: 3 * 3 + 2 = 11.
int32_t ModelSet::monophoneDensity(int32_t phone, int32_t state, int32_t set) const {
  int32_t d = state;
  for (int32_t q = 0; q <= phone; ++q) {
    for (int32_t t = 0; t < config_.setCount && (q < phone || t < set); ++t) {
      int32_t n = stateCount(transitionNumber(q, t));
      require(n >= 2, "missing transition record");
      d += n - 1;
    }
  }
  return d;
}

int32_t ModelSet::treeDensity(int32_t phone, int32_t left, int32_t right, int32_t state,
                              int32_t set) const {
  // The table begins with one index per phone and set, and each leads to a block further on in the
  // same table: the number of states, then the root position of each state's tree.
  int32_t t = at(treeTable_, static_cast<int64_t>(phone) * config_.setCount + set);
  if (state >= at(treeTable_, t)) return -1;
  int64_t pos = at(treeTable_, static_cast<int64_t>(t) + 1 + state);
  for (int steps = 0; steps < 100000; ++steps) {
    int16_t v = at(treeData_, pos);
    // A negative value is a leaf with the density in its low 15 bits: -32756, or 0x800C, is
    // density 12.
    if (v < 0) return v & 0x7FFF;
    // The yes branch directly follows its question and the no branch follows the whole yes branch.
    // The position grows with each step, so the walk reaches a leaf or fails at the end of the
    // data.
    if (answersYes(v, left, right)) {
      pos += 1;
    } else {
      pos = skipSubtree(pos + 1, 0);
    }
  }
  return -1;
}

// Returns the position after the subtree at pos. A question is followed by two subtrees, so the
// inner call passes over the first and the outer over the second: question, leaf, leaf at 0 to 2
// gives 3. The depth limit keeps damaged data from exhausting the stack.
int64_t ModelSet::skipSubtree(int64_t pos, int depth) const {
  require(depth < 1000, "tree too deep");
  if (at(treeData_, pos) < 0) return pos + 1;
  return skipSubtree(skipSubtree(pos + 1, depth + 1), depth + 1);
}

// A question is a count byte and that many phone bytes, and one match is enough. Bit 7 selects the
// context: 0x85 asks for 5 on the right, 0x05 for 5 on the left. An empty question answers no.
bool ModelSet::answersYes(int32_t question, int32_t left, int32_t right) const {
  int64_t offset = at(questionTable_, question);
  int n = at(questions_, offset);
  for (int i = 1; i <= n; ++i) {
    uint8_t b = at(questions_, offset + i);
    if ((b & 0x80) ? (b & 0x7F) == right : b == left) return true;
  }
  return false;
}

// On false, out may already hold some components and must not be used.
bool ModelSet::components(int32_t density, std::vector<Component>& out) const {
  out.clear();
  if (density < 0 || density >= densityCount()) return false;
  try {
    const int64_t pos = densityPositions_[density];
    const int16_t first = clusters_[pos];
    const bool packed = config_.packedCount && config_.pdfType != 0;
    const int32_t n = packed ? (first & 0xFF) : first;
    // The weight row comes from the high byte when packed and from the second value in type 1.
    // Otherwise it follows from the component count, n - 1, which type 0 computes but does not
    // use.
    int32_t row = packed ? (first >> 8) & 0xFF : config_.pdfType == 1 ? at(clusters_, pos + 1) : n - 1;
    int64_t p = pos + (config_.pdfType == 1 && !packed ? 2 : 1);
    for (int32_t k = 0; k < n; ++k) {
      Component c{};
      if (config_.pdfType == 0) c.weight = at(clusters_, p++);
      else c.weight = at(weights_, static_cast<int64_t>(row) * weightRow_ + k);
      c.mean = at(clusters_, p++);
      c.variance = at(clusters_, p++);
      // Later lookups of means, variances and constants rely on this check, as does ModelReducer
      // when it indexes its maps.
      if (c.mean < 0 || c.mean >= meanCount_ || c.variance < 0 || c.variance >= varianceCount_) return false;
      out.push_back(c);
    }
  } catch (const LanguageDataError&) {
    return false;
  }
  return true;
}
