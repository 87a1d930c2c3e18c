#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engines/recogniser/compiler/UninitialisedVector.h"

// A compiled file built in memory as 16-bit values in the chosen byte order, then saved.
class Int16File {
 public:
  explicit Int16File(int byteOrder) : lowFirst_(byteOrder == 1) {}

  // Appends the low 16 bits of `value`; a value outside -32768..65535 spoils the file.
  void put(int64_t value);
  void put(std::span<const int16_t> values);
  void putByte(uint8_t value) { bytes_.push_back(value); }
  // Replaces the value at `index` (in 16-bit units).
  void set(size_t index, int64_t value);
  size_t size() const { return bytes_.size() / 2; }
  // The first value refused for being outside -32768..65535, if any.
  const std::optional<int64_t>& refused() const { return refused_; }
  // False when a value was refused or the file cannot be written.
  bool save(const std::string& path) const;

 private:
  // The two bytes of `value` in the file's order; a value outside the range spoils the file.
  void store(int64_t value, uint8_t* to);
  bool lowFirst_;
  bool ok_ = true;
  std::optional<int64_t> refused_;
  UninitialisedVector<uint8_t> bytes_;
};
