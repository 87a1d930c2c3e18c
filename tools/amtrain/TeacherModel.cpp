/*
 * Loads the teacher's model from the files of one folder and answers lookups on it. The definition
 * is read first, because its phone and senone counts are what the Gaussian files and the weight
 * file are then checked against; a mismatch throws instead of giving a partly filled model.
 * Gaussians and weights are kept in flat arrays whose index order the accessors repeat, and
 * triphones in a sorted list that the context lookup searches by halves. A change to either order
 * has to be made on both the loading and the lookup side.
 */
#include "amtrain/TeacherModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <tuple>

namespace amtrain {
namespace {

// Values are copied in the machine's own byte order and never swapped; a file written in the
// opposite order reads as 0x44332211 here and is refused.
constexpr std::int32_t kByteOrderMagic = 0x11223344;
// sendump holds -log weights in steps of 1024 units of log base 1.0001.
const double kWeightStep = 1024 * std::log(1.0001);

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the teacher model file " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads binary values one after another, each read checking that enough bytes remain and then
// moving on by the value's size. It keeps a reference to the bytes, so the string must outlive it;
// skip moves the position without a check of its own.
class Cursor {
 public:
  Cursor(const std::string& bytes, std::size_t at, std::string name) : bytes_(bytes), at_(at), name_(std::move(name)) {}
  std::int32_t int32() { return take<std::int32_t>(); }
  std::int16_t int16() { return take<std::int16_t>(); }
  float float32() { return take<float>(); }
  std::size_t at() const { return at_; }
  void skip(std::size_t bytes) { at_ += bytes; }

 private:
  template <typename T>
  T take() {
    if (at_ + sizeof(T) > bytes_.size()) throw std::runtime_error("the teacher model file " + name_ + " ends early");
    T v;
    // Copied byte by byte because the position need not be aligned for T, for instance after a
    // text header of odd length.
    std::memcpy(&v, bytes_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return v;
  }
  const std::string& bytes_;
  std::size_t at_;
  std::string name_;
};

// A Gaussian parameter file (means or variances): a text header up to "endhdr", then the byte
// order magic, the codebook, stream and density counts, the stream lengths and the values.
std::vector<float> gaussianFile(const std::string& path, int& codebooks, int& streams, int& densities) {
  const std::string bytes = contents(path);
  const auto end = bytes.find("endhdr\n");
  if (end == std::string::npos) throw std::runtime_error(path + ": no header");
  // 7 is the length of "endhdr\n", so reading starts at the first byte after the header.
  Cursor c(bytes, end + 7, path);
  if (c.int32() != kByteOrderMagic) throw std::runtime_error(path + ": unknown byte order");
  codebooks = c.int32();
  streams = c.int32();
  densities = c.int32();
  // Every stream must have the same length, as load finds a Gaussian's values by multiplying its
  // index by kStreamLength.
  for (int s = 0; s < streams; ++s) {
    if (c.int32() != TeacherModel::kStreamLength) throw std::runtime_error(path + ": unexpected stream length");
  }
  const std::int32_t count = c.int32();
  if (count != codebooks * streams * densities * TeacherModel::kStreamLength) {
    throw std::runtime_error(path + ": value count does not match");
  }
  std::vector<float> values(static_cast<std::size_t>(count));
  for (float& v : values) v = c.float32();
  return values;
}

// The order in which triphones are sorted and searched. Left comes before right, so the triphones
// of one base, position and left phone lie side by side whatever their right phone.
std::tuple<int, int, int, int> triphoneKey(const TeacherModel::Triphone& t) {
  return {t.base, static_cast<int>(t.position), t.left, t.right};
}

// A phone of the model definition: its senone sequence and (a triphone's) word position, base,
// left and right phone.
struct PhoneAttributes {
  // An index into the senone sequences, not a senone: several phones may name the same sequence.
  int sequence;
  unsigned char position, base, left, right;
};

// The triphones of the definition's phones (the context-independent ones, first, checked to take
// the first senones in phone order), their senones from the sequences, in triphoneKey order.
std::vector<TeacherModel::Triphone> triphonesOf(const std::vector<PhoneAttributes>& phones,
                                                const std::vector<int>& sequences, int ciPhones,
                                                const std::string& path) {
  constexpr int kStates = TeacherModel::kStates;
  const auto senone = [&](const PhoneAttributes& a, int k) {
    return sequences[static_cast<std::size_t>(a.sequence * kStates + k)];
  };
  std::vector<TeacherModel::Triphone> out;
  for (int i = 0; i < static_cast<int>(phones.size()); ++i) {
    const PhoneAttributes& a = phones[static_cast<std::size_t>(i)];
    // Checked before the lambda above indexes the table; with three states, sequence 10 needs
    // entries 30 to 32.
    if (a.sequence < 0 || (a.sequence + 1) * kStates > static_cast<int>(sequences.size())) {
      throw std::runtime_error(path + ": senone sequence out of range");
    }
    if (i < ciPhones) {
      for (int k = 0; k < kStates; ++k) {
        // Code that falls back on a context-independent senone computes its number as phone *
        // kStates + state, so any other numbering is refused.
        if (senone(a, k) != i * kStates + k) throw std::runtime_error(path + ": unexpected context-independent senones");
      }
      continue;
    }
    if (a.position > 3 || a.base >= ciPhones || a.left >= ciPhones || a.right >= ciPhones) {
      throw std::runtime_error(path + ": triphone out of range");
    }
    TeacherModel::Triphone t{a.base, a.left, a.right, static_cast<TeacherModel::Position>(a.position), {}};
    for (int k = 0; k < kStates; ++k) t.senones[k] = senone(a, k);
    out.push_back(t);
  }
  // The lookup's binary search needs this order, which the file is not relied on to have.
  std::sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return triphoneKey(x) < triphoneKey(y); });
  return out;
}

// The binary model definition: a counts header, the context-independent phone names, the tree
// that finds a triphone (skipped), per phone its senone sequence, transition matrix and
// attributes, then the senone sequences.
struct ModelDefinition {
  std::vector<std::string> names;
  int states = 0;
  int ciSenones = 0;
  int senones = 0;
  std::vector<TeacherModel::Triphone> triphones;
};

ModelDefinition readDefinition(const std::string& path) {
  const std::string bytes = contents(path);
  const std::string marker = "END FILE FORMAT DESCRIPTION\n";
  const auto end = bytes.find(marker);
  if (bytes.compare(0, 4, "BMDF") != 0 || end == std::string::npos) throw std::runtime_error(path + ": not a model definition");
  // The counts start at the next multiple of four from the start of the file: a marker ending at
  // 1370 puts them at 1372.
  Cursor c(bytes, (end + marker.size() + 3) / 4 * 4, path);
  ModelDefinition d;
  const int ciPhones = c.int32();
  const int phones = c.int32();
  d.states = c.int32();
  d.ciSenones = c.int32();
  d.senones = c.int32();
  // Read only to move past it, like the other calls whose result is dropped; the fields have no
  // tags, so their order is all that tells them apart.
  c.int32();  // transition matrices
  const int sequences = c.int32();
  c.int32();  // context
  const int treeNodes = c.int32();
  c.int32();  // silence
  // The names are zero-terminated and vary in length, so they are cut from the bytes directly,
  // starting where the cursor stopped.
  std::size_t p = c.at();
  for (int i = 0; i < ciPhones; ++i) {
    const auto zero = bytes.find('\0', p);
    if (zero == std::string::npos) throw std::runtime_error(path + ": phone names end early");
    d.names.push_back(bytes.substr(p, zero - p));
    p = zero + 1;
  }
  if (d.states != TeacherModel::kStates || phones < ciPhones || sequences < 0 || treeNodes < 0) {
    throw std::runtime_error(path + ": not three states per phone");
  }
  // The names are padded to a multiple of four and the tree takes 8 bytes a node: names ending at
  // 1501 with 100 nodes put the phones at 1504 + 800 = 2304.
  Cursor at(bytes, (p + 3) / 4 * 4 + static_cast<std::size_t>(treeNodes) * 8, path);
  std::vector<PhoneAttributes> attributes;
  for (int i = 0; i < phones; ++i) {
    const int sequence = at.int32();
    at.int32();  // transition matrix
    // Four one-byte fields in one word, position lowest: 0x07050201 is position 1, base 2, left 5,
    // right 7. For context-independent phones the fields are stored but not used.
    const auto a = static_cast<std::uint32_t>(at.int32());
    attributes.push_back({sequence, static_cast<unsigned char>(a), static_cast<unsigned char>(a >> 8),
                          static_cast<unsigned char>(a >> 16), static_cast<unsigned char>(a >> 24)});
  }
  if (at.int32() != sequences * d.states) throw std::runtime_error(path + ": senone sequences do not match");
  std::vector<int> senones;
  for (int i = 0; i < sequences * d.states; ++i) {
    senones.push_back(at.int16());
    // Senones are stored in 16 signed bits, so a number above 32767 would read as negative and is
    // refused too.
    if (senones.back() < 0 || senones.back() >= d.senones) throw std::runtime_error(path + ": senone out of range");
  }
  d.triphones = triphonesOf(attributes, senones, ciPhones, path);
  return d;
}

}  // namespace

TeacherModel TeacherModel::load(const std::string& folder) {
  TeacherModel m;
  ModelDefinition d = readDefinition(folder + "/mdef");
  m.phones_ = std::move(d.names);
  m.triphones_ = std::move(d.triphones);
  m.senones_ = d.senones;
  if (d.ciSenones != kStates * static_cast<int>(m.phones_.size())) {
    throw std::runtime_error(folder + ": not three states per context-independent phone");
  }
  int books = 0;
  int densities = 0;
  const auto means = gaussianFile(folder + "/means", books, m.streams_, densities);
  int vb = 0;
  int vs = 0;
  int vd = 0;
  const auto variances = gaussianFile(folder + "/variances", vb, vs, vd);
  // Each context-independent phone has its own codebook, so a phone number serves as a codebook
  // number. Means and variances must have the same shape because one index picks both below.
  if (books != static_cast<int>(m.phones_.size()) || vb != books || vs != m.streams_ || vd != densities) {
    throw std::runtime_error(folder + ": codebooks do not match the phones");
  }
  m.codewords_ = densities;
  // Follows the file's order, codebook, then stream, then density, which gaussian() relies on.
  for (int i = 0; i < books * m.streams_ * densities; ++i) {
    const auto first = static_cast<std::size_t>(i) * kStreamLength;
    m.gaussians_.push_back({std::vector<double>(means.begin() + static_cast<long>(first),
                                                means.begin() + static_cast<long>(first + kStreamLength)),
                            std::vector<double>(variances.begin() + static_cast<long>(first),
                                                variances.begin() + static_cast<long>(first + kStreamLength))});
  }
  // sendump: length-prefixed header strings up to a zero length, the codeword and senone counts,
  // then one byte per (stream, codeword, senone).
  const std::string bytes = contents(folder + "/sendump");
  Cursor c(bytes, 0, "sendump");
  for (std::int32_t length = c.int32(); length != 0; length = c.int32()) c.skip(static_cast<std::size_t>(length));
  const int words = c.int32();
  const int senones = c.int32();
  // The weights are read below through a plain pointer, without the cursor's checks, so their
  // whole extent is checked here first.
  if (words != densities || senones != m.senones_ ||
      bytes.size() < c.at() + static_cast<std::size_t>(m.streams_) * words * senones) {
    throw std::runtime_error(folder + "/sendump: does not match the codebooks");
  }
  const auto* w = reinterpret_cast<const unsigned char*>(bytes.data() + c.at());
  m.weights_.reserve(static_cast<std::size_t>(senones) * m.streams_ * words);
  for (int senone = 0; senone < senones; ++senone) {
    for (int s = 0; s < m.streams_; ++s) {
      double total = 0;
      const std::size_t first = m.weights_.size();
      for (int cw = 0; cw < words; ++cw) {
        // The file runs by stream, codeword, senone, but the weights are stored by senone, stream,
        // codeword, hence the index with senone last. Byte 0 gives 1 and byte 10 gives
        // exp(-1.024), about 0.36, before scaling.
        const double v = std::exp(-kWeightStep * w[(static_cast<std::size_t>(s) * words + cw) * senones + senone]);
        m.weights_.push_back(v);
        total += v;
      }
      // Makes the weights of each senone and stream sum to one. The total is above zero, as even
      // byte 255 gives a small positive weight.
      for (std::size_t i = first; i < m.weights_.size(); ++i) m.weights_[i] /= total;
    }
  }
  return m;
}

// Returns -1 for an unknown name, which callers must test before using the result as an index.
int TeacherModel::phone(const std::string& name) const {
  for (std::size_t i = 0; i < phones_.size(); ++i) {
    if (phones_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// The arguments are not range-checked. With 3 streams and 128 codewords, phone 2, stream 1,
// codeword 5 is entry (2 * 3 + 1) * 128 + 5 = 901.
const TeacherModel::Gaussian& TeacherModel::gaussian(int p, int s, int c) const {
  return gaussians_[(static_cast<std::size_t>(p) * streams_ + s) * codewords_ + c];
}

double TeacherModel::senoneWeight(int senone, int s, int c) const {
  return weights_[(static_cast<std::size_t>(senone) * streams_ + s) * codewords_ + c];
}

// Finds the triphones of a base phone and word position; a negative left or right matches any
// phone on that side. The pointers lead into the model's own list, so they hold only as long as
// that list does. No match gives an empty result.
std::vector<const TeacherModel::Triphone*> TeacherModel::triphones(int base, int left, int right,
                                                                   Position position) const {
  const auto order = [](const Triphone& t, const std::tuple<int, int, int, int>& k) { return triphoneKey(t) < k; };
  // The lowest key that can match: an open left side starts at phone 0, and right starts at 0 in
  // either case.
  const auto first = std::make_tuple(base, static_cast<int>(position), std::max(left, 0), 0);
  auto it = std::lower_bound(triphones_.begin(), triphones_.end(), first, order);
  std::vector<const Triphone*> out;
  for (; it != triphones_.end() && it->base == base && it->position == position; ++it) {
    // With a given left phone, the first different one ends the run, since the list is sorted by
    // left. Right phones are filtered one by one instead, because with an open left side the
    // matches are scattered.
    if (left >= 0 && it->left != left) break;
    if (right < 0 || it->right == right) out.push_back(&*it);
  }
  return out;
}

}  // namespace amtrain
