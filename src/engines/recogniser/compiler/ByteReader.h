#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// Thrown when a language file is missing, short or inconsistent.
struct LanguageDataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads little-endian values from a whole file held in memory; every read is checked against the
// file's length.
class ByteReader {
 public:
  explicit ByteReader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  // The file's bytes, or nothing when it cannot be opened.
  static std::optional<std::vector<uint8_t>> readFile(const std::string& path);
  // Like readFile, but a missing file is a LanguageDataError.
  static ByteReader open(const std::string& path);

  int32_t i32();
  int16_t i16();
  uint8_t u8();
  std::vector<int16_t> i16s(int64_t count);
  std::vector<int32_t> i32s(int64_t count);
  std::vector<uint8_t> bytes(int64_t count);
  // The next `count` bytes in place, valid while the reader lives.
  std::span<const uint8_t> view(int64_t count);
  // A count read from the file that must fit in what is left, given the size of one item.
  int64_t count32(size_t itemSize);
  size_t remaining() const { return bytes_.size() - pos_; }

 private:
  void need(int64_t n) const;
  std::vector<uint8_t> bytes_;
  size_t pos_ = 0;
};
