#pragma once
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "engines/recogniser/compiler/UninitialisedVector.h"

// Thrown when a language file is missing, short or inconsistent.
struct LanguageDataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads little-endian values from a language file in order. Every read is checked against what is
// left of the file before it is made, and runs of values go from the file straight into the buffer
// handed back.
class ByteReader {
 public:
  // The regular file at `path`; none, or anything else there (a folder), is a LanguageDataError.
  static ByteReader open(const std::string& path);
  // Like open, but nothing when nothing is at `path`.
  static std::optional<ByteReader> openIfPresent(const std::string& path);

  int32_t i32();
  int16_t i16();
  uint8_t u8();
  KeptVector<int16_t> i16s(int64_t count);
  KeptVector<int32_t> i32s(int64_t count);
  KeptVector<uint8_t> bytes(int64_t count);
  // A count read from the file that must fit in what is left, given the size of one item.
  int64_t count32(size_t itemSize);
  size_t remaining() const { return remaining_; }

 private:
  ByteReader(std::ifstream in, size_t size) : in_(std::move(in)), remaining_(size) {}
  void need(int64_t n) const;
  // Reads the next `n` bytes into `to`; a file that ends first is a LanguageDataError.
  void read(void* to, size_t n);
  template <typename T>
  KeptVector<T> values(int64_t count);

  std::ifstream in_;
  size_t remaining_;
};
