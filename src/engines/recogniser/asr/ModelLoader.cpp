/*
 * Turns the bytes of a compiled grammar folder into RecoModels. The order in loadAll matters: the
 * static count fixes the vector dimension, the packed flags decide whether shifts are read, and
 * the shifts must be in place before the mean and variance vectors are unpacked. Index checks run
 * last over the filled blocks, since scoring follows those positions unchecked. A failing step
 * ends the load, and load_models then empties the models again.
 */
#include "engines/recogniser/asr/ModelLoader.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <type_traits>

#include "engines/recogniser/asr/FolderFiles.h"
#include "engines/recogniser/asr/VectorPacking.h"

namespace asr {
namespace {

using Bytes = std::optional<std::string>;

// Every little-endian 16-bit value of the bytes (a trailing odd byte is ignored).
std::optional<std::vector<std::int16_t>> valuesOf(const Bytes& bytes) {
  if (!bytes) return std::nullopt;
  std::vector<std::int16_t> values(bytes->size() / 2);
  // The unsigned char casts keep a low byte of 0x80 or more from spreading its sign into the high
  // byte. The bytes FE FF give 0xFFFE, which is -2.
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i] = static_cast<std::int16_t>(static_cast<unsigned char>((*bytes)[2 * i]) |
                                          static_cast<unsigned char>((*bytes)[2 * i + 1]) << 8);
  return values;
}

std::optional<std::vector<std::int16_t>> readValues(const std::string& path) {
  return valuesOf(FolderFiles::readFile(path));
}

// The first value, 0 when there is none.
std::int16_t firstValue(const std::optional<std::vector<std::int16_t>>& values) {
  return values && !values->empty() ? (*values)[0] : std::int16_t{0};
}

// The first value n, then n values; nothing when the bytes are missing or short.
std::optional<std::vector<std::int16_t>> countedValues(const Bytes& bytes) {
  auto values = valuesOf(bytes);
  if (!values || values->empty()) return std::nullopt;
  // The count is read as unsigned, so a block may hold up to 65535 values and a stored -1 means
  // 65535.
  const std::size_t n = static_cast<std::uint16_t>((*values)[0]);
  // The empty case has already returned, so the subtraction cannot wrap below zero.
  if (values->size() - 1 < n) return std::nullopt;
  values->erase(values->begin());
  // Values beyond the announced n are dropped, so the block size equals the count.
  values->resize(n);
  return values;
}

// "monophone.list": up to 100 reads of at most 4 characters, each stopping
// after a line feed; a read of at most one character takes no slot.
void loadPhoneNames(const Bytes& text, RecoModels& models) {
  for (auto& slot : models.phoneNames) slot = {'-', 0, 0, 0, 0, 0};
  if (!text) return;
  std::size_t pos = 0;
  int slot = 0;
  // The limit counts reads, not filled slots. As a read fills at most one slot, `slot` stays
  // inside the array.
  for (int read = 0; read < RecoModels::kPhoneSlots && pos < text->size(); ++read) {
    // The end moves until four characters are taken or a line feed has just been included. "sil"
    // and its line feed fit in one read, while a four-letter name leaves its line feed to the next
    // read, which is then skipped as a single character.
    std::size_t end = pos;
    while (end < text->size() && end - pos < 4 && (end == pos || (*text)[end - 1] != '\n')) ++end;
    const std::string piece = text->substr(pos, end - pos);
    pos = end;
    if (piece.size() <= 1) continue;
    // At most four of the six characters are filled, so the zeroed rest terminates the name.
    RecoModels::PhoneName name{};
    for (std::size_t i = 0; i < piece.size() && piece[i] != '\r' && piece[i] != '\n'; ++i) name[i] = piece[i];
    models.phoneNames[slot++] = name;
  }
}

// Mean or variance vectors: count, then count x dim values, or count x static
// values in packed form expanded with the shifts.
std::optional<std::vector<std::int16_t>> loadVectors(const Bytes& bytes, bool packed,
                                                     const std::vector<std::int16_t>& shifts, int staticCount,
                                                     std::int16_t& count) {
  const auto values = valuesOf(bytes);
  // Unlike in countedValues, the count is signed here, and a negative one is refused.
  if (!values || values->empty() || (*values)[0] < 0) return std::nullopt;
  count = (*values)[0];
  const int dim = 2 * staticCount;
  // A packed vector stores half as many values: with a static count of 13 and 10 vectors, 130
  // values are needed when packed and 260 otherwise.
  const std::size_t stored = static_cast<std::size_t>(count) * (packed ? staticCount : dim);
  if (values->size() - 1 < stored) return std::nullopt;
  if (!packed) return std::vector<std::int16_t>(values->begin() + 1, values->begin() + 1 + stored);
  std::vector<std::int16_t> vectors(static_cast<std::size_t>(count) * dim);
  std::vector<std::int16_t> scale(dim);
  // `shifts` must hold at least dim values when `packed` is set. loadAll ensures this by running
  // scalesOf first.
  for (int i = 0; i < dim; ++i) scale[i] = shifts[i];
  // Input advances by staticCount and output by dim. With a static count of 13, vector 2 is read
  // from value 27, after the count, and lands at 52.
  for (int v = 0; v < count; ++v)
    vector_unpacking(values->data() + 1 + static_cast<std::size_t>(v) * staticCount, vectors.data() + static_cast<std::size_t>(v) * dim,
                     scale.data(), staticCount);
  return vectors;
}

// Word names, one per line; at least `count` lines are required.
bool loadWordList(const Bytes& text, int count, std::vector<std::string>& names) {
  if (!text) return false;
  names.clear();
  std::size_t pos = 0;
  // A negative count sets no limit, so the loop then runs to the last line feed.
  while ((count < 0 || static_cast<int>(names.size()) < count) && pos < text->size()) {
    const std::size_t lf = text->find('\n', pos);
    // Text after the last line feed is not taken as a name, so the final line needs its line feed
    // too.
    if (lf == std::string::npos) break;
    std::string name = text->substr(pos, lf - pos);
    name.erase(std::remove(name.begin(), name.end(), '\r'), name.end());
    names.push_back(std::move(name));
    pos = lf + 1;
  }
  // The loop stops at `count` names, so equality here means that enough lines were found, and
  // surplus lines are ignored.
  return count < 0 || static_cast<int>(names.size()) == count;
}

// Every density lies inside the mixture block and names existing means and variances.
bool mixturesConsistent(const RecoModels& m) {
  // Constants are looked up by variance number, so there must be at least one per variance.
  if (m.gconsts.size() < static_cast<std::size_t>(m.varianceCount)) return false;
  for (const std::size_t position : m.densityPositions) {
    if (position >= m.mixtures.size()) return false;
    const int n = m.mixtures[position];
    // A density takes its count plus three values per component. At position 10 with n = 2 it
    // fills 10 to 16, so the block needs at least 17 values.
    if (n < 0 || position + 1 + 3 * static_cast<std::size_t>(n) > m.mixtures.size()) return false;
    for (int k = 0; k < n; ++k) {
      // The triple starts at position + 1 + 3k with the log weight, which is not an index and
      // needs no range check.
      const std::int16_t mean = m.mixtures[position + 2 + 3 * k];
      const std::int16_t variance = m.mixtures[position + 3 + 3 * k];
      if (mean < 0 || mean >= m.meanCount || variance < 0 || variance >= m.varianceCount) return false;
    }
  }
  return true;
}

// Every HMM record lies inside the HMM block, names a whole transition record
// and one existing density per emitting state. The first record position
// equals the number of records.
bool hmmsConsistent(const RecoModels& m) {
  if (m.hmms.empty()) return true;
  // The position table is directly followed by the first record, so with 3 records the first one
  // starts at 3, and that value doubles as the table length.
  const std::int64_t records = m.hmms[0];
  if (records < 0 || records > static_cast<std::int64_t>(m.hmms.size())) return false;
  for (std::int64_t h = 0; h < records; ++h) {
    const std::int64_t at = m.hmms[h];
    // A record may not start inside the position table itself.
    if (at < records || at >= static_cast<std::int64_t>(m.hmms.size())) return false;
    const std::int64_t transition = m.hmms[at];
    if (transition < 0 || transition >= static_cast<std::int64_t>(m.transitions.size())) return false;
    const std::int64_t states = m.transitions[transition];
    // The state count sits in the first cell of the square matrix, so a record of 5 states takes
    // 25 values in total, not 26. At least two states are required.
    if (states < 2 || transition + states * states > static_cast<std::int64_t>(m.transitions.size())) return false;
    // The record holds one transition position and states - 1 density numbers, which makes
    // `states` values.
    if (at + states > static_cast<std::int64_t>(m.hmms.size())) return false;
    for (std::int64_t k = 1; k < states; ++k)
      if (m.hmms[at + k] < 0 || m.hmms[at + k] >= m.densityCount) return false;
  }
  return true;
}

// Reads the network first, because its header says how many word names the list must supply.
int loadNetworkAndWords(const FolderFiles& files, RecoModels& models, bool noNetwork, bool wordList) {
  if (!noNetwork) {
    auto network = countedValues(files[FolderFiles::kNetwork]);
    // The header accessors of RecoModels read the first three values, so a shorter network is
    // refused.
    if (!network || network->size() < 3) return kModelLoadFailure;
    models.network = std::move(*network);
  }
  if (noNetwork && !wordList) return kModelLoadSuccess;
  // load_models starts from empty models, so hasNetwork is false here only when the network was
  // skipped. The -1 then makes loadWordList take every complete line.
  const int words = models.hasNetwork() ? models.wordCount() : -1;
  // A network without words loads even when there is no word list.
  if (words == 0) return kModelLoadSuccess;
  return loadWordList(files[FolderFiles::kWords], words, models.wordNames) ? kModelLoadSuccess : kModelLoadFailure;
}

// A block of values, or of positions (written unsigned) when `Value` is unsigned.
template <typename Value>
bool loadBlock(const Bytes& bytes, std::vector<Value>& block) {
  auto values = countedValues(bytes);
  if (!values) return false;
  // The branch is chosen at compile time, because a vector of signed values cannot be moved into
  // one of unsigned values.
  if constexpr (std::is_same_v<Value, std::int16_t>) {
    block = std::move(*values);
  } else {
    // The conversion wraps modulo 65536, so a position read as -25536 becomes 40000 again.
    block.assign(values->begin(), values->end());
  }
  return true;
}

// Fills the vector blocks and then the index blocks. loadVectors also sets the mean and variance
// counts that the final checks compare against.
int loadModelBlocks(const FolderFiles& files, RecoModels& m, bool meansPacked, bool variancesPacked) {
  auto means = loadVectors(files[FolderFiles::kMeans], meansPacked, m.meanShifts, m.staticCount, m.meanCount);
  if (!means) return kModelLoadFailure;
  m.means = std::move(*means);
  // The copy keeps the loaded values available when the working means are changed.
  m.baseMeans = m.means;
  m.perMeanCache.assign(m.meanCount, 0);
  auto variances = loadVectors(files[FolderFiles::kVariances], variancesPacked, m.varianceShifts, m.staticCount, m.varianceCount);
  if (!variances) return kModelLoadFailure;
  m.variances = std::move(*variances);
  if (!loadBlock(files[FolderFiles::kHmms], m.hmms) || !loadBlock(files[FolderFiles::kTransitions], m.transitions) ||
      !loadBlock(files[FolderFiles::kDensities], m.densityPositions) ||
      !loadBlock(files[FolderFiles::kMixtures], m.mixtures) || !loadBlock(files[FolderFiles::kGconsts], m.gconsts))
    return kModelLoadFailure;
  // This must be set before the checks, as hmmsConsistent compares density numbers with it.
  m.densityCount = static_cast<std::int16_t>(m.densityPositions.size());
  return mixturesConsistent(m) && hmmsConsistent(m) ? kModelLoadSuccess : kModelLoadFailure;
}

// Packed flags from the values of "config.bin": both true when the file is missing.
int packedFlags(const std::optional<std::vector<std::int16_t>>& values, bool& meansPacked, bool& variancesPacked) {
  if (!values) {
    meansPacked = variancesPacked = true;
    return kModelLoadSuccess;
  }
  // A file that exists but holds fewer than two values is an error, while a missing one selects
  // the defaults above.
  if (values->size() < 2) return kModelLoadFailure;
  meansPacked = (*values)[0] != 0;
  variancesPacked = (*values)[1] != 0;
  return kModelLoadSuccess;
}

int scalesOf(const std::optional<std::vector<std::int16_t>>& values, RecoModels& models) {
  // The dimension comes from staticCount, which must be set before this call.
  const std::size_t dim = models.dim();
  // Mean shifts come first, then variance shifts. A static count of 13 gives dim 26, so 52 values
  // are needed: 0 to 25 for the means and 26 to 51 for the variances.
  if (!values || values->size() < 2 * dim) return kModelScalesFailure;
  // A 16-bit value shifted further than 15 places only saturates; a damaged file must not give
  // the packing shifts past the width of its arithmetic.
  const auto shiftInRange = [](std::int16_t shift) { return shift >= 0 && shift <= 15; };
  if (!std::all_of(values->begin(), values->begin() + 2 * dim, shiftInRange)) return kModelScalesFailure;
  models.meanShifts.assign(values->begin(), values->begin() + dim);
  models.varianceShifts.assign(values->begin() + dim, values->begin() + 2 * dim);
  return kModelLoadSuccess;
}

int loadAll(const FolderFiles& files, RecoModels& models, bool noNetwork, bool wordList) {
  models.staticCount = firstValue(valuesOf(files[FolderFiles::kDim]));
  if (models.staticCount <= 0) return kModelLoadFailure;
  if (const auto phones = valuesOf(files[FolderFiles::kHmmToPhone])) {
    // At most 99 entries are copied, so the last of the 100 slots keeps its 0. Without the file
    // the whole table stays 0.
    const std::size_t n = std::min<std::size_t>(phones->size(), RecoModels::kPhoneSlots - 1);
    std::copy_n(phones->begin(), n, models.hmmToPhone.begin());
  }
  loadPhoneNames(files[FolderFiles::kPhoneNames], models);
  bool meansPacked = true, variancesPacked = true;
  if (packedFlags(valuesOf(files[FolderFiles::kConfig]), meansPacked, variancesPacked) != kModelLoadSuccess)
    return kModelLoadFailure;
  // One packed block is enough to require the scale file, and both halves of it are then checked.
  if ((meansPacked || variancesPacked) && scalesOf(valuesOf(files[FolderFiles::kScale]), models) != kModelLoadSuccess)
    return kModelLoadFailure;
  if (loadNetworkAndWords(files, models, noNetwork, wordList) != kModelLoadSuccess) return kModelLoadFailure;
  return loadModelBlocks(files, models, meansPacked, variancesPacked);
}

}  // namespace

std::int16_t load_n_mfcc(const std::string& path) { return firstValue(readValues(path)); }

int load_model_config(const std::string& path, bool& meansPacked, bool& variancesPacked) {
  return packedFlags(readValues(path), meansPacked, variancesPacked);
}

int load_scales(const std::string& path, RecoModels& models) { return scalesOf(readValues(path), models); }

std::optional<std::vector<std::int16_t>> load_model_file(const std::string& path) {
  return countedValues(FolderFiles::readFile(path));
}

int load_models(const std::string& folder, RecoModels& models, bool noNetwork, const std::string& networkPath,
                const std::string& wordListPath) {
  return load_models(FolderFiles::read(folder, noNetwork, networkPath, wordListPath), models, noNetwork,
                     !wordListPath.empty());
}

int load_models(const FolderFiles& files, RecoModels& models, bool noNetwork, bool wordList) {
  // Clearing first keeps values of an earlier load from surviving where a file is optional, such
  // as the phone table or the network.
  free_models(models);
  const int status = loadAll(files, models, noNetwork, wordList);
  if (status != kModelLoadSuccess) free_models(models);
  return status;
}

// Assigning a fresh object resets the counts and phone tables along with the vectors.
void free_models(RecoModels& models) { models = RecoModels{}; }

}  // namespace asr
