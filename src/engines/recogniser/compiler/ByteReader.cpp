/*
 * Reads little-endian numbers and runs of numbers from a file, front to back. The size taken at
 * opening becomes a count of bytes left, which each read checks first and lowers afterwards, so a
 * wrong length in the file ends in a LanguageDataError instead of a huge allocation or a read past
 * the end.
 */
#include "engines/recogniser/compiler/ByteReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <filesystem>

namespace {
// Values as the file stores them (little-endian) turned into the host's order.
template <typename T>
void fromLittleEndian(KeptVector<T>& values) {
  // Compiled to nothing on little-endian hosts and for single bytes, where the stored order
  // already fits.
  if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) {
    for (T& v : values) {
      auto bytes = std::bit_cast<std::array<uint8_t, sizeof(T)>>(v);
      std::reverse(bytes.begin(), bytes.end());
      v = std::bit_cast<T>(bytes);
    }
  }
}
}  // namespace

std::optional<ByteReader> ByteReader::openIfPresent(const std::string& path) {
  std::error_code error;
  // With the error argument a missing path is reported as a status and not thrown, which lets it
  // be told apart from a folder.
  const auto status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) return std::nullopt;
  if (status.type() != std::filesystem::file_type::regular) throw LanguageDataError("not a file: " + path);
  const auto size = std::filesystem::file_size(path, error);
  std::ifstream in(path, std::ios::binary);
  // The size means nothing if its query failed, so both checks come before a reader is built on
  // it.
  if (error || !in) throw LanguageDataError("unreadable file " + path);
  return ByteReader(std::move(in), static_cast<size_t>(size));
}

ByteReader ByteReader::open(const std::string& path) {
  auto reader = openIfPresent(path);
  if (!reader) throw LanguageDataError("missing file " + path);
  return std::move(*reader);
}

void ByteReader::need(int64_t n) const {
  if (n < 0 || static_cast<uint64_t>(n) > remaining_) throw LanguageDataError("short file");
}

void ByteReader::read(void* to, size_t n) {
  need(static_cast<int64_t>(n));
  // The stream can still fail after the check, for instance if the file shrank since it was
  // opened. An empty run skips the stream, as its buffer may be null.
  if (n > 0 && !in_.read(static_cast<char*>(to), static_cast<std::streamsize>(n))) {
    throw LanguageDataError("short file");
  }
  remaining_ -= n;
}

template <typename T>
KeptVector<T> ByteReader::values(int64_t count) {
  // Dividing what is left avoids overflow in count * sizeof(T), and comes before the allocation.
  // With 10 bytes left and 4-byte values, 10 / 4 = 2, so a count of 3 is refused.
  if (count < 0 || static_cast<uint64_t>(count) > remaining_ / sizeof(T)) throw LanguageDataError("short file");
  KeptVector<T> out(static_cast<size_t>(count));
  read(out.data(), out.size() * sizeof(T));
  fromLittleEndian(out);
  return out;
}

int32_t ByteReader::i32() {
  uint8_t b[4];
  read(b, 4);
  // The top byte is shifted as unsigned so that it can fill the sign bit: FE FF FF FF gives -2.
  return static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24));
}

int16_t ByteReader::i16() {
  uint8_t b[2];
  read(b, 2);
  return static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
}

uint8_t ByteReader::u8() {
  uint8_t b = 0;
  read(&b, 1);
  return b;
}

KeptVector<int16_t> ByteReader::i16s(int64_t count) { return values<int16_t>(count); }
KeptVector<int32_t> ByteReader::i32s(int64_t count) { return values<int32_t>(count); }
KeptVector<uint8_t> ByteReader::bytes(int64_t count) { return values<uint8_t>(count); }

int64_t ByteReader::count32(size_t itemSize) {
  int64_t n = i32();
  // The product is formed in 64 bits. With 100 bytes left, 30 items of 4 bytes need 120 and are
  // refused. The items themselves are not consumed.
  need(n * static_cast<int64_t>(itemSize));
  return n;
}
