#include "amtrain/TeacherModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace amtrain {
namespace {

constexpr std::int32_t kByteOrderMagic = 0x11223344;
// sendump holds -log weights in steps of 1024 units of log base 1.0001.
const double kWeightStep = 1024 * std::log(1.0001);

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the teacher model file " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Cursor {
 public:
  Cursor(const std::string& bytes, std::size_t at, std::string name) : bytes_(bytes), at_(at), name_(std::move(name)) {}
  std::int32_t int32() { return take<std::int32_t>(); }
  float float32() { return take<float>(); }
  std::size_t at() const { return at_; }
  void skip(std::size_t bytes) { at_ += bytes; }

 private:
  template <typename T>
  T take() {
    if (at_ + sizeof(T) > bytes_.size()) throw std::runtime_error("the teacher model file " + name_ + " ends early");
    T v;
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
  Cursor c(bytes, end + 7, path);
  if (c.int32() != kByteOrderMagic) throw std::runtime_error(path + ": unknown byte order");
  codebooks = c.int32();
  streams = c.int32();
  densities = c.int32();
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

// The context-independent phone names of the binary model definition.
std::vector<std::string> phoneNames(const std::string& path, int& ciSenones, int& states) {
  const std::string bytes = contents(path);
  const std::string marker = "END FILE FORMAT DESCRIPTION\n";
  const auto end = bytes.find(marker);
  if (bytes.compare(0, 4, "BMDF") != 0 || end == std::string::npos) throw std::runtime_error(path + ": not a model definition");
  std::size_t at = end + marker.size();
  at = (at + 3) / 4 * 4;
  Cursor c(bytes, at, path);
  const int ciPhones = c.int32();
  c.int32();  // all phones
  states = c.int32();
  ciSenones = c.int32();
  for (int i = 0; i < 6; ++i) c.int32();  // senones, matrices, sequences, context, tree nodes, silence
  std::vector<std::string> names;
  std::size_t p = c.at();
  for (int i = 0; i < ciPhones; ++i) {
    const auto zero = bytes.find('\0', p);
    if (zero == std::string::npos) throw std::runtime_error(path + ": phone names end early");
    names.push_back(bytes.substr(p, zero - p));
    p = zero + 1;
  }
  return names;
}

}  // namespace

TeacherModel TeacherModel::load(const std::string& folder) {
  TeacherModel m;
  int ciSenones = 0;
  int states = 0;
  m.phones_ = phoneNames(folder + "/mdef", ciSenones, states);
  if (states != kStates || ciSenones != kStates * static_cast<int>(m.phones_.size())) {
    throw std::runtime_error(folder + ": not three states per context-independent phone");
  }
  int books = 0;
  int densities = 0;
  const auto means = gaussianFile(folder + "/means", books, m.streams_, densities);
  int vb = 0;
  int vs = 0;
  int vd = 0;
  const auto variances = gaussianFile(folder + "/variances", vb, vs, vd);
  if (books != static_cast<int>(m.phones_.size()) || vb != books || vs != m.streams_ || vd != densities) {
    throw std::runtime_error(folder + ": codebooks do not match the phones");
  }
  m.codewords_ = densities;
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
  if (words != densities || bytes.size() < c.at() + static_cast<std::size_t>(m.streams_) * words * senones) {
    throw std::runtime_error(folder + "/sendump: does not match the codebooks");
  }
  const auto* w = reinterpret_cast<const unsigned char*>(bytes.data() + c.at());
  for (int p = 0; p < books; ++p) {
    for (int k = 0; k < kStates; ++k) {
      for (int s = 0; s < m.streams_; ++s) {
        double total = 0;
        const std::size_t first = m.weights_.size();
        for (int cw = 0; cw < words; ++cw) {
          const double v = std::exp(-kWeightStep * w[(static_cast<std::size_t>(s) * words + cw) * senones + p * kStates + k]);
          m.weights_.push_back(v);
          total += v;
        }
        for (std::size_t i = first; i < m.weights_.size(); ++i) m.weights_[i] /= total;
      }
    }
  }
  return m;
}

int TeacherModel::phone(const std::string& name) const {
  for (std::size_t i = 0; i < phones_.size(); ++i) {
    if (phones_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

const TeacherModel::Gaussian& TeacherModel::gaussian(int p, int s, int c) const {
  return gaussians_[(static_cast<std::size_t>(p) * streams_ + s) * codewords_ + c];
}

double TeacherModel::weight(int p, int k, int s, int c) const {
  return weights_[((static_cast<std::size_t>(p) * kStates + k) * streams_ + s) * codewords_ + c];
}

}  // namespace amtrain
