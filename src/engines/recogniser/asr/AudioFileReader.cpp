#include "engines/recogniser/asr/AudioFileReader.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

namespace asr {
namespace {

bool hasExtension(const std::string& path, const char* lower, const char* upper) {
  const auto dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string ext = path.substr(dot);
  return ext == lower || ext == upper;
}

// Little-endian reads over a byte buffer; every read checks the bounds.
class ByteCursor {
 public:
  explicit ByteCursor(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}

  bool read(std::uint32_t& value, int size) {
    if (remaining() < static_cast<std::size_t>(size)) return false;
    value = 0;
    for (int i = 0; i < size; ++i) value |= std::uint32_t{bytes_[pos_ + i]} << (8 * i);
    pos_ += size;
    return true;
  }
  bool tag(const char* expected) {
    const std::size_t n = std::strlen(expected);
    if (remaining() < n || std::memcmp(bytes_.data() + pos_, expected, n) != 0) return false;
    pos_ += n;
    return true;
  }
  bool readTag(std::array<char, 4>& out) {
    if (remaining() < 4) return false;
    std::memcpy(out.data(), bytes_.data() + pos_, 4);
    pos_ += 4;
    return true;
  }
  bool skip(std::size_t n) {
    if (remaining() < n) return false;
    pos_ += n;
    return true;
  }
  std::size_t remaining() const { return bytes_.size() - pos_; }
  std::size_t position() const { return pos_; }

 private:
  const std::vector<unsigned char>& bytes_;
  std::size_t pos_ = 0;
};

std::optional<std::vector<unsigned char>> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Reads `count` samples (or fewer when the bytes run out) from the cursor position.
SamplePool samplesFrom(const std::vector<unsigned char>& bytes, std::size_t offset, std::size_t count) {
  SamplePool pool;
  const std::size_t available = (bytes.size() - offset) / 2;
  pool.samples.resize(std::min(count, available));
  for (std::size_t i = 0; i < pool.samples.size(); ++i) {
    const std::size_t at = offset + 2 * i;
    pool.samples[i] = static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8));
  }
  return pool;
}

bool readFormatChunk(ByteCursor& cursor, std::uint32_t size) {
  std::uint32_t tag = 0, channels = 0, rate = 0, byteRate = 0, align = 0, bits = 0;
  if (size < 16 || !cursor.read(tag, 2) || !cursor.read(channels, 2) || !cursor.read(rate, 4) ||
      !cursor.read(byteRate, 4) || !cursor.read(align, 2) || !cursor.read(bits, 2))
    return false;
  if (tag != 1 || channels != 1 || rate != 8000 || bits != 16) return false;
  return cursor.skip(size - 16 + (size & 1));
}

}  // namespace

bool IsFlvFile(const std::string& path) { return hasExtension(path, ".flv", ".FLV"); }
bool IsWavFile(const std::string& path) { return hasExtension(path, ".wav", ".WAV"); }
bool IsSavFile(const std::string& path) { return hasExtension(path, ".sav", ".SAV"); }
bool IsFlvWavFile(const std::string& path) { return IsFlvFile(path) || IsWavFile(path) || IsSavFile(path); }

std::optional<SamplePool> ReadWaveFile2(const std::string& path) {
  const auto bytes = readWholeFile(path);
  if (!bytes) return std::nullopt;
  ByteCursor cursor(*bytes);
  std::uint32_t riffSize = 0;
  if (!cursor.tag("RIFF") || !cursor.read(riffSize, 4) || !cursor.tag("WAVE")) return std::nullopt;
  bool haveFormat = false;
  std::array<char, 4> id{};
  std::uint32_t size = 0;
  while (cursor.readTag(id) && cursor.read(size, 4)) {
    const std::string name(id.data(), 4);
    if (name == "fmt ") {
      if (!readFormatChunk(cursor, size)) return std::nullopt;
      haveFormat = true;
    } else if (name == "data") {
      if (!haveFormat) return std::nullopt;
      return samplesFrom(*bytes, cursor.position(), size / 2);
    } else if (!cursor.skip(std::size_t{size} + (size & 1))) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<SamplePool> ReadSavFile(const std::string& path) {
  const auto bytes = readWholeFile(path);
  if (!bytes) return std::nullopt;
  ByteCursor cursor(*bytes);
  std::uint32_t count = 0;
  if (!cursor.read(count, 4) || static_cast<std::int32_t>(count) < 0) return std::nullopt;
  return samplesFrom(*bytes, cursor.position(), count);
}

}  // namespace asr
