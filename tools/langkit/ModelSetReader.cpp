/*
 * Converts the JSON description of the acoustic models into flat 16-bit records and tables,
 * checking ranges and cross references on the way. read fills one Description step by step, and
 * later steps test their indexes against what earlier ones stored. The configuration therefore
 * comes first, weights, means and variances precede the densities that refer to them, and
 * densities and transitions precede the silence model. The final checks make sure that there are
 * enough transition records and, without context trees, enough densities.
 */
#include "ModelSetReader.h"

#include "ContextTreeReader.h"

namespace {
constexpr int16_t kLogZero = -32768;  // null in transitions, and the padding of weight rows
constexpr int64_t kMaxDim = 256;
constexpr int64_t kMaxSets = 16;
// Largest value of either byte when a density's component count and weight row share one 16-bit
// word.
constexpr int64_t kMaxPackedField = 255;

// An absent key gives 0 without a range check, so 0 must be a valid setting for the caller.
int64_t optionalInteger(const JsonField& part, const char* key, int64_t min, int64_t max) {
  auto f = part.find(key);
  return f ? f->integer(min, max) : 0;
}

bool optionalFlag(const JsonField& part, const char* key) {
  auto f = part.find(key);
  return f && f->flag();
}

size_t meanCount(const ModelSetWriter::Description& d) {
  // Codes are stored flat, dim of them per mean: with dim 26, 52 codes are 2 means. Valid only
  // once the means have been read.
  return d.quantisedMeans ? d.codes.size() / static_cast<size_t>(d.config.dim) : d.means.size();
}

size_t weightRows(const ModelSetWriter::Description& d) {
  // The test avoids dividing by a row length of 0, which counts as having no rows.
  return d.weightRow > 0 ? d.weights.size() / static_cast<size_t>(d.weightRow) : 0;
}
}  // namespace

ModelSet::Config ModelSetReader::config(const JsonField& field) {
  field.allowOnly({"dim", "static-count", "byte-means", "byte-variances", "add-bias", "sets",
                   "per-set-transitions", "pdf-type", "packed-count"});
  ModelSet::Config c;
  c.dim = static_cast<int32_t>(field["dim"].integer(1, kMaxDim));
  // The upper limit is the dim just read, so the two lines cannot be swapped.
  c.staticCount = static_cast<int32_t>(field["static-count"].integer(1, c.dim));
  c.byteMeans = optionalFlag(field, "byte-means");
  c.byteVariances = optionalFlag(field, "byte-variances");
  c.addBias = optionalFlag(field, "add-bias");
  c.setCount = static_cast<int32_t>(field["sets"].integer(1, kMaxSets));
  c.perSetTransitions = optionalFlag(field, "per-set-transitions");
  c.pdfType = static_cast<int32_t>(optionalInteger(field, "pdf-type", 0, 2));
  c.packedCount = optionalFlag(field, "packed-count");
  // For example, a static-count of 13 needs a dim of 26 as soon as either byte form is used.
  if ((c.byteMeans || c.byteVariances) && c.dim != 2 * c.staticCount) {
    field.fail("byte means or variances need dim = 2 x static-count");
  }
  if (c.byteMeans && c.addBias) field.fail("byte means cannot take the mean bias (add-bias)");
  if (c.packedCount && c.pdfType == 0) field.fail("packed-count needs pdf-type 1 or 2");
  return c;
}

std::vector<int16_t> ModelSetReader::scales(const JsonField& field, int32_t dim) {
  field.allowOnly({"means", "variances"});
  auto out = field["means"].int16s(static_cast<size_t>(dim));
  auto variances = field["variances"].int16s(static_cast<size_t>(dim));
  // One list of 2 x dim values: the mean scales first, then the variance scales.
  out.insert(out.end(), variances.begin(), variances.end());
  return out;
}

// n rows: the first holds n - 1 values, the others n; the record is n followed by the rows.
std::vector<int16_t> ModelSetReader::transition(const JsonField& field) {
  const auto rows = field.elements();
  if (rows.size() < 2 || rows.size() > 181) field.fail("a transition record has 2 to 181 rows");
  // The leading n is read back by silence and checkMonophoneDensities, which take n - 1 as the
  // number of emitting states. The whole record has 1 + (n - 1) + (n - 1) x n = n x n values: 9
  // for 3 rows, and 32761 for 181, the largest square within a signed 16-bit number.
  std::vector<int16_t> record{static_cast<int16_t>(rows.size())};
  for (size_t i = 0; i < rows.size(); ++i) {
    auto values = rows[i].int16s(i == 0 ? rows.size() - 1 : rows.size(), kLogZero);
    record.insert(record.end(), values.begin(), values.end());
  }
  return record;
}

std::vector<int16_t> ModelSetReader::density(const JsonField& field, const ModelSetWriter::Description& d) {
  const auto& c = d.config;
  // Type 1 names its weight row, and so does every packed density. Type 2 unpacked finds the row
  // from the component count, and type 0 keeps the weights inside the components.
  const bool needsRow = c.pdfType == 1 || c.packedCount;
  if (needsRow != !field.isArray()) {
    field.fail(needsRow ? "expected {\"row\": r, \"components\": [...]} with this pdf-type"
                        : "expected a list of components with this pdf-type");
  }
  if (needsRow) field.allowOnly({"row", "components"});
  const auto components = needsRow ? field["components"].elements() : field.elements();
  const auto n = static_cast<int64_t>(components.size());
  // Without a "row" key, a density of n components uses row n - 1, so 4 components take row 3.
  // Type 0 computes this too but never uses it.
  const int64_t row = needsRow ? field["row"].integer(0, c.packedCount ? kMaxPackedField : 32767) : n - 1;
  // Must come before the row test: with no components the implied row is -1, which would turn into
  // a huge unsigned number there.
  if (n == 0 || (c.packedCount && n > kMaxPackedField)) field.fail("a density needs 1 to 255 components");
  if (c.pdfType != 0 && static_cast<size_t>(row) >= weightRows(d)) {
    field.fail("weight row " + std::to_string(row) + " is not in \"weights\"");
  }
  // Packed, the count is in the low byte and the row in the high byte: 4 components with row 2
  // give 4 + 512 = 516. Rows from 128 up make the stored number negative, but the bits are the
  // same.
  std::vector<int16_t> record{static_cast<int16_t>(c.packedCount ? n | (row << 8) : n)};
  // Type 2 stores no row, as it follows from the count.
  if (c.pdfType == 1 && !c.packedCount) record.push_back(static_cast<int16_t>(row));
  for (const auto& component : components) {
    // Type 0 lists weight, mean and variance; the other types list only mean and variance, their
    // weights being in the shared rows. The index i steps past the weight when there is one.
    const auto parts = component.elements(c.pdfType == 0 ? 3 : 2);
    size_t i = 0;
    if (c.pdfType == 0) record.push_back(parts[i++].int16());
    // The limits come from the tables already in the description, so means and variances must have
    // been read by now. An empty table leaves no valid index.
    record.push_back(static_cast<int16_t>(parts[i++].integer(0, static_cast<int64_t>(meanCount(d)) - 1)));
    record.push_back(static_cast<int16_t>(parts[i].integer(0, static_cast<int64_t>(d.variances.size()) - 1)));
  }
  return record;
}

void ModelSetReader::weights(const JsonField& field, ModelSetWriter::Description& d) {
  field.allowOnly({"row-length", "rows"});
  d.weightRow = static_cast<int16_t>(field["row-length"].integer(1, 32767));
  for (const auto& row : field["rows"].elements()) {
    auto values = row.int16s();
    if (values.size() > static_cast<size_t>(d.weightRow)) row.fail("longer than row-length");
    // Short rows are filled up so that row r starts at r x row-length in the flat list. With a row
    // length of 4, the row -10, -20 becomes -10, -20, -32768, -32768.
    values.resize(static_cast<size_t>(d.weightRow), kLogZero);
    d.weights.insert(d.weights.end(), values.begin(), values.end());
  }
}

std::vector<int16_t> ModelSetReader::vector(const JsonField& field, size_t dim, bool bytes) {
  std::vector<int16_t> v;
  for (const auto& x : field.elements(dim)) {
    // Byte values are still held as 16-bit numbers; only the accepted range is narrower.
    v.push_back(bytes ? static_cast<int16_t>(x.integer(-128, 127)) : x.int16());
  }
  return v;
}

std::vector<std::vector<int16_t>> ModelSetReader::vectors(const JsonField& field, size_t dim, bool bytes) {
  std::vector<std::vector<int16_t>> out;
  for (const auto& e : field.elements()) out.push_back(vector(e, dim, bytes));
  return out;
}

void ModelSetReader::quantisedMeans(const JsonField& field, ModelSetWriter::Description& d) {
  field.allowOnly({"codebook-size", "errors", "codes"});
  const auto size = field["codebook-size"];
  d.codebookSize = size.int16();
  if (d.codebookSize != 16 && d.codebookSize != 256) size.fail("the codebook size is 16 or 256");
  // From here on meanCount counts codes instead of mean vectors, which the densities and mean
  // classes rely on.
  d.quantisedMeans = true;
  // One row per dimension, each with an entry for every code: dim 26 and a codebook of 16 give 416
  // values.
  for (const auto& row : field["errors"].elements(static_cast<size_t>(d.config.dim))) {
    auto values = row.int16s(static_cast<size_t>(d.codebookSize));
    d.errors.insert(d.errors.end(), values.begin(), values.end());
  }
  for (const auto& mean : field["codes"].elements()) {
    for (const auto& code : mean.elements(static_cast<size_t>(d.config.dim))) {
      // The codebook has at most 256 entries, so the highest code, 255, just fits the byte.
      d.codes.push_back(static_cast<uint8_t>(code.integer(0, d.codebookSize - 1)));
    }
  }
}

void ModelSetReader::variances(const JsonField& field, ModelSetWriter::Description& d) {
  for (const auto& e : field.elements()) {
    e.allowOnly({"values", "gconst"});
    d.variances.push_back(vector(e["values"], static_cast<size_t>(d.config.dim), d.config.byteVariances));
    // Pushed together with the values, so both lists share the variance index.
    d.gconsts.push_back(e["gconst"].int16());
  }
}

void ModelSetReader::silence(const JsonField& field, ModelSetWriter::Description& d) {
  field.allowOnly({"densities", "transition"});
  for (const auto& e : field["densities"].elements()) {
    d.silence.push_back(static_cast<int16_t>(e.integer(0, static_cast<int64_t>(d.densities.size()) - 1)));
  }
  const auto transition = field["transition"];
  const auto t = transition.integer(0, static_cast<int64_t>(d.transitions.size()) - 1);
  // A record of n rows has n - 1 emitting states, so a 4-row record needs 3 densities. The
  // comparison must precede the push below, which makes the list one longer.
  if (static_cast<size_t>(d.transitions[static_cast<size_t>(t)][0]) != d.silence.size() + 1) {
    field.fail("one density per emitting state of the transition record is needed");
  }
  // The transition record's number is stored last, after the densities.
  d.silence.push_back(static_cast<int16_t>(t));
}

void ModelSetReader::quantisationClasses(const JsonField& part, ModelSetWriter::Description& d) {
  const auto centroids = part["centroids"].elements();
  // The first centroid sets the length the others are read with; without centroids it is 0.
  const size_t length = centroids.empty() ? 0 : centroids[0].elements().size();
  for (const auto& c : centroids) d.centroids.push_back(vector(c, length, false));
  d.centroidLength = static_cast<int16_t>(length);
  // One class per mean, in mean order, so the means have to be read before this.
  for (const auto& e : part["mean-classes"].elements(meanCount(d))) {
    d.classes.push_back(static_cast<int16_t>(e.integer(0, static_cast<int64_t>(d.centroids.size()) - 1)));
  }
}

void ModelSetReader::checkTransitions(const JsonField& part, const ModelSetWriter::Description& d,
                                      size_t phoneCount) {
  const size_t sets = static_cast<size_t>(d.config.setCount);
  // Surplus records are allowed. With 40 phones and 2 sets, 80 records are needed when each set
  // has its own and 40 when the sets share them.
  if (d.transitions.size() < (d.config.perSetTransitions ? phoneCount * sets : phoneCount)) {
    part.fail(std::string("\"transitions\" needs one record per phone") +
              (d.config.perSetTransitions ? " and set" : ""));
  }
}

// In monophone mode the densities are numbered phone by phone, set by set, state by state.
void ModelSetReader::checkMonophoneDensities(const JsonField& part, const ModelSetWriter::Description& d,
                                             size_t phoneCount) {
  const size_t sets = static_cast<size_t>(d.config.setCount);
  size_t needed = 0;
  for (size_t p = 0; p < phoneCount; ++p) {
    for (size_t s = 0; s < sets; ++s) {
      // With separate records per set, phone 3 in set 1 of 2 uses record 3 x 2 + 1 = 7. A shared
      // record is counted once for every set, because each set has its own densities: 2 phones
      // with 4-row records and 2 sets need 2 x 2 x 3 = 12. The index stays in range because
      // checkTransitions has run first.
      needed += static_cast<size_t>(d.transitions[d.config.perSetTransitions ? p * sets + s : p][0]) - 1;
    }
  }
  if (d.densities.size() < needed) {
    part.fail("monophone mode needs " + std::to_string(needed) +
              " densities (one per emitting state of every phone and set)");
  }
}

ModelSetWriter::Description ModelSetReader::read(const JsonField& part, const std::vector<std::string>& phones) {
  part.allowOnly({"config", "write-pdf-options", "scales", "transitions", "densities", "weights", "means",
                  "quantised-means", "variances", "silence", "questions", "context-trees", "mean-classes",
                  "centroids"});
  ModelSetWriter::Description d;
  const auto configField = part["config"];
  d.config = config(configField);
  if (auto options = part.find("write-pdf-options")) d.writePdfOptions = options->flag();
  if (auto s = part.find("scales")) d.scales = scales(*s, d.config.dim);
  else if (d.config.byteMeans || d.config.byteVariances) part.fail("byte means or variances need \"scales\"");
  for (const auto& t : part["transitions"].elements()) d.transitions.push_back(transition(t));
  if (auto w = part.find("weights")) weights(*w, d);
  else if (d.config.pdfType != 0) part.fail("pdf-type 1 and 2 need \"weights\"");
  auto means = part.find("means");
  auto quantised = part.find("quantised-means");
  // Equal flags mean both forms or neither; meanCount can follow only one.
  if (means.has_value() == quantised.has_value()) part.fail("give either \"means\" or \"quantised-means\"");
  if (means) d.means = vectors(*means, static_cast<size_t>(d.config.dim), d.config.byteMeans);
  else if (d.config.byteMeans) part.fail("quantised means are rebuilt as 16-bit means: byte-means must be false");
  else quantisedMeans(*quantised, d);
  variances(part["variances"], d);
  for (const auto& e : part["densities"].elements()) d.densities.push_back(density(e, d));
  silence(part["silence"], d);
  checkTransitions(part, d, phones.size());
  quantisationClasses(part, d);
  auto questions = part.find("questions");
  auto trees = part.find("context-trees");
  // Questions without trees, or trees without questions, are refused, so testing one of them below
  // is enough to recognise tree mode.
  if (questions.has_value() != trees.has_value()) part.fail("tree mode needs both \"questions\" and \"context-trees\"");
  if (questions) ContextTreeReader(d, phones).read(*questions, *trees);
  else checkMonophoneDensities(part, d, phones.size());
  return d;
}
