/*
 * Turns a description held in memory into the folder of little-endian files that ModelSet::load
 * reads. Each file is assembled in a byte buffer and saved in one go; offsets and lengths are
 * worked out from the described records. The contents are not checked against each other, so a
 * description with sizes that do not fit is written as it stands and left for the reader to
 * refuse. Units matter: some counts are in values, some in bytes and some in vectors, as each
 * reader expects.
 */
#include "engines/recogniser/compiler/ModelSetWriter.h"

#include <fstream>

namespace {

class LittleEndian {
 public:
  // Keeps the low 32 bits, lowest byte first; negative values come out in two's complement.
  void i32(int64_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
  }
  void i16(int32_t v) {
    bytes_.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes_.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  void i16s(const std::vector<int16_t>& values) {
    for (int16_t v : values) i16(v);
  }
  void byte(uint8_t b) { bytes_.push_back(b); }
  bool save(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
    // Closing flushes the stream, so a failure at that last moment still shows in the result.
    out.close();
    return out.good();
  }

 private:
  std::vector<uint8_t> bytes_;
};

// The row lengths are lost here, so the reader needs an offset table, a fixed row length or
// lengths inside the records.
std::vector<int16_t> flatten(const std::vector<std::vector<int16_t>>& rows) {
  std::vector<int16_t> out;
  for (const auto& r : rows) out.insert(out.end(), r.begin(), r.end());
  return out;
}

LittleEndian countedI16(const std::vector<int16_t>& values) {
  LittleEndian f;
  f.i32(static_cast<int64_t>(values.size()));
  f.i16s(values);
  return f;
}

// The count is of vectors, not values, since the reader multiplies it by the dimension. As a byte,
// -2 is stored as 0xFE, which the reader extends to -2 again.
LittleEndian vectors(const std::vector<std::vector<int16_t>>& rows, bool bytes) {
  LittleEndian f;
  f.i32(static_cast<int64_t>(rows.size()));
  for (const auto& r : rows) {
    for (int16_t v : r) {
      if (bytes) f.byte(static_cast<uint8_t>(v));
      else f.i16(v);
    }
  }
  return f;
}

bool writeTrees(const std::string& folder, const ModelSetWriter::Description& d) {
  LittleEndian qs, qstbl, tree, table;
  std::vector<uint8_t> bytes;
  qstbl.i32(static_cast<int64_t>(d.questions.size()));
  for (const auto& q : d.questions) {
    qstbl.i32(static_cast<int64_t>(bytes.size()));
    // The length has a single byte, so a question can hold at most 255 phones. Questions of 2 and
    // 1 phones start at offsets 0 and 3.
    bytes.push_back(static_cast<uint8_t>(q.size()));
    bytes.insert(bytes.end(), q.begin(), q.end());
  }
  qs.i32(static_cast<int64_t>(bytes.size()));
  for (uint8_t b : bytes) qs.byte(b);
  // The tree files give their length in bytes, so the element counts are multiplied by the element
  // size.
  tree.i32(static_cast<int64_t>(d.treeData.size()) * 2);
  tree.i16s(d.treeData);
  table.i32(static_cast<int64_t>(d.treeTable.size()) * 4);
  for (int32_t v : d.treeTable) table.i32(v);
  return qs.save(folder + "/_qs.bin") && qstbl.save(folder + "/_qstbl.bin") &&
         tree.save(folder + "/_tree.bin") && table.save(folder + "/_treetbl.bin");
}

bool writeQuantisedMeans(const std::string& folder, const ModelSetWriter::Description& d) {
  LittleEndian err, enc;
  err.i16(d.codebookSize);
  err.i16s(d.errors);
  const int perWord = d.codebookSize == 256 ? 2 : 4, bits = d.codebookSize == 256 ? 8 : 4;
  // Rounded up, so a last word that is partly filled is kept: 3 codes of 8 bits take 2 words.
  std::vector<int16_t> words((d.codes.size() + perWord - 1) / perWord, 0);
  for (size_t e = 0; e < d.codes.size(); ++e) {
    // The first code goes into the low bits: 0x12 and 0x34 become the word 0x3412. With the small
    // codebook a code must stay below 16, or it would spill into its neighbour.
    words[e / perWord] = static_cast<int16_t>(words[e / perWord] | (d.codes[e] << (bits * (e % perWord))));
  }
  enc.i32(static_cast<int64_t>(words.size()));
  enc.i16s(words);
  return err.save(folder + "/fxerrcb.bin") && enc.save(folder + "/fxenc.bin");
}

}  // namespace

bool ModelSetWriter::write(const std::string& folder, const Description& d) {
  const auto& c = d.config;
  LittleEndian config;
  // The two zeros fill the places that the reader skips.
  for (int32_t v : {c.dim, c.staticCount, c.byteMeans, c.byteVariances, c.addBias, 0, c.setCount,
                    c.perSetTransitions, 0}) {
    config.i32(v);
  }
  if (d.writePdfOptions) {
    config.i32(c.pdfType);
    config.i32(c.packedCount);
  }
  bool ok = config.save(folder + "/fxconfig.bin");
  if (!d.scales.empty()) {
    LittleEndian scale;
    scale.i16s(d.scales);
    // Here and below the save stands before ok, so that a failure does not keep the following
    // files from being written.
    ok = scale.save(folder + "/scale.bin") && ok;
  }
  // Without questions no tree file is written, and the absence of the question file is what the
  // reader takes for monophone mode.
  if (!d.questions.empty()) ok = writeTrees(folder, d) && ok;

  LittleEndian tranOff;
  tranOff.i32(static_cast<int64_t>(d.transitions.size()));
  int64_t position = 0;
  for (const auto& t : d.transitions) {
    // Offsets count 16-bit values, not bytes: records of 9 and 16 values start at 0 and 9.
    tranOff.i32(position);
    position += static_cast<int64_t>(t.size());
  }
  ok = countedI16(flatten(d.transitions)).save(folder + "/fxtran.cb") && ok;
  ok = tranOff.save(folder + "/fxtran.off") && ok;
  ok = countedI16(flatten(d.densities)).save(folder + "/fxclust.cb") && ok;
  // Just the number of densities; the reader finds their positions from the records themselves.
  LittleEndian clustOff;
  clustOff.i32(static_cast<int64_t>(d.densities.size()));
  ok = clustOff.save(folder + "/fxclust.off") && ok;
  if (c.pdfType != 0) {
    LittleEndian weights;
    weights.i32(static_cast<int64_t>(d.weights.size()));
    weights.i16(d.weightRow);
    weights.i16s(d.weights);
    ok = weights.save(folder + "/fxweight.cb") && ok;
  }
  if (d.quantisedMeans) ok = writeQuantisedMeans(folder, d) && ok;
  else ok = vectors(d.means, c.byteMeans).save(folder + "/fxmean.cb") && ok;
  ok = vectors(d.variances, c.byteVariances).save(folder + "/fxvar.cb") && ok;
  ok = countedI16(d.gconsts).save(folder + "/fxgconst.cb") && ok;
  LittleEndian sil;
  // The length counts the transition number at the end as well.
  sil.i16(static_cast<int32_t>(d.silence.size()));
  sil.i16s(d.silence);
  ok = sil.save(folder + "/fxsil.hmm") && ok;
  LittleEndian cls, centr;
  cls.i16(static_cast<int32_t>(d.classes.size()));
  cls.i16(0);
  cls.i16s(d.classes);
  centr.i16(static_cast<int32_t>(d.centroids.size()));
  // The centroids are flattened, so each row must have exactly this length for the reader to find
  // the next one.
  centr.i16(d.centroidLength);
  centr.i16s(flatten(d.centroids));
  ok = cls.save(folder + "/ROM2cls.bin") && ok;
  return centr.save(folder + "/cls_centr.bin") && ok;
}
