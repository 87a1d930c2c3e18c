/*
 * Loads 16-bit samples from wave and sav files into a SamplePool, and tests file names by
 * extension. Both readers pull bytes in file order through a ByteCursor, which advances the shared
 * stream with each call, so the calls must follow the file layout. A malformed header yields
 * nullopt, while sample data cut short yields a shorter pool.
 */
#include "engines/recogniser/asr/AudioFileReader.h"

#include <array>
#include <bit>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <istream>

namespace asr {
namespace {

// A dot in a directory name also counts as the last one, but the text after it then holds a slash
// and matches neither form.
bool hasExtension(const std::string& path, const char* lower, const char* upper) {
  const auto dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string ext = path.substr(dot);
  return ext == lower || ext == upper;
}

// Little-endian reads from the file as it goes: nothing is read beyond what the headers ask for.
class ByteCursor {
 public:
  explicit ByteCursor(std::istream& in) : in_(in) {}

  // size must be 1 to 4. Building the value from single bytes makes it independent of the host's
  // byte order, and value keeps its old content when the read fails.
  bool read(std::uint32_t& value, int size) {
    unsigned char b[4] = {};
    if (!in_.read(reinterpret_cast<char*>(b), size)) return false;
    value = 0;
    for (int i = 0; i < size; ++i) value |= std::uint32_t{b[i]} << (8 * i);
    return true;
  }
  // Consumes four bytes even when they differ from expected.
  bool tag(const char* expected) {
    std::array<char, 4> id{};
    return readTag(id) && std::memcmp(id.data(), expected, 4) == 0;
  }
  bool readTag(std::array<char, 4>& out) { return static_cast<bool>(in_.read(out.data(), 4)); }
  bool skip(std::size_t n) { return static_cast<bool>(in_.seekg(static_cast<std::streamoff>(n), std::ios::cur)); }
  // Up to `count` samples, at most kMaxSamples, fewer when the file ends first.
  SamplePool samples(std::size_t count) {
    SamplePool pool;
    pool.samples.resize(std::min(count, kMaxSamples));
    char* bytes = reinterpret_cast<char*>(pool.samples.data());
    in_.read(bytes, static_cast<std::streamsize>(2 * pool.samples.size()));
    // A short read still leaves its bytes in place; gcount tells how many arrived, and halving it
    // drops an odd last byte.
    pool.samples.resize(static_cast<std::size_t>(in_.gcount()) / 2);
    if constexpr (std::endian::native != std::endian::little) {
      for (std::int16_t& s : pool.samples) {
        const auto u = static_cast<std::uint16_t>(s);
        s = static_cast<std::int16_t>(static_cast<std::uint16_t>(u >> 8 | u << 8));
      }
    }
    return pool;
  }

 private:
  std::istream& in_;
};

bool readFormatChunk(ByteCursor& cursor, std::uint32_t size) {
  std::uint32_t tag = 0, channels = 0, rate = 0, byteRate = 0, align = 0, bits = 0;
  if (size < 16 || !cursor.read(tag, 2) || !cursor.read(channels, 2) || !cursor.read(rate, 4) ||
      !cursor.read(byteRate, 4) || !cursor.read(align, 2) || !cursor.read(bits, 2))
    return false;
  if (tag != 1 || channels != 1 || rate != 8000 || bits != 16) return false;
  // Sixteen bytes have been read, so the rest of the chunk and the pad byte of an odd size remain:
  // size 18 skips 2, and size 17 also skips 2.
  return cursor.skip(size - 16 + (size & 1));
}

}  // namespace

bool IsFlvFile(const std::string& path) { return hasExtension(path, ".flv", ".FLV"); }
bool IsWavFile(const std::string& path) { return hasExtension(path, ".wav", ".WAV"); }
bool IsSavFile(const std::string& path) { return hasExtension(path, ".sav", ".SAV"); }
bool IsFlvWavFile(const std::string& path) { return IsFlvFile(path) || IsWavFile(path) || IsSavFile(path); }

std::optional<SamplePool> ReadWaveFile2(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  ByteCursor cursor(in);
  std::uint32_t riffSize = 0;
  if (!cursor.tag("RIFF") || !cursor.read(riffSize, 4) || !cursor.tag("WAVE")) return std::nullopt;
  bool haveFormat = false;
  std::array<char, 4> id{};
  std::uint32_t size = 0;
  // Leaves the loop when no full chunk header remains, which means no data chunk was found. For
  // other chunks the size is widened before the pad byte is added, so that with a 64-bit size_t
  // the largest size cannot wrap to 0.
  while (cursor.readTag(id) && cursor.read(size, 4)) {
    const std::string name(id.data(), 4);
    if (name == "fmt ") {
      if (!readFormatChunk(cursor, size)) return std::nullopt;
      haveFormat = true;
    } else if (name == "data") {
      // The samples can be interpreted only after the format has been checked, so data ahead of
      // "fmt " is refused.
      if (!haveFormat) return std::nullopt;
      return cursor.samples(size / 2);
    } else if (!cursor.skip(std::size_t{size} + (size & 1))) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<SamplePool> ReadSavFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  ByteCursor cursor(in);
  std::uint32_t count = 0;
  // A count with its top bit set is negative as a signed number and is refused; a count of 0 gives
  // an empty pool, not nullopt.
  if (!cursor.read(count, 4) || static_cast<std::int32_t>(count) < 0) return std::nullopt;
  return cursor.samples(count);
}

}  // namespace asr
