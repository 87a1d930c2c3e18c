/*
 * Collects a file's 16-bit values as bytes in memory, in the byte order chosen at construction,
 * and saves them in one go. Single values pass through store(), which checks the range; a failure
 * there or in set() clears ok_, after which save() refuses to write.
 */
#include "engines/recogniser/compiler/Int16File.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "engines/recogniser/files/AtomicFileWriter.h"

void Int16File::store(int64_t value, uint8_t* to) {
  if (value < -32768 || value > 65535) {
    ok_ = false;
    // Keeps the first refused value only; a zero takes its place, so later values keep their
    // positions.
    if (!refused_) refused_ = value;
    value = 0;
  }
  auto v = static_cast<uint16_t>(value);
  // For 258 (0x0102) the bytes are 2, 1 with the low byte first and 1, 2 otherwise.
  to[0] = static_cast<uint8_t>(lowFirst_ ? v & 0xFF : v >> 8);
  to[1] = static_cast<uint8_t>(lowFirst_ ? v >> 8 : v & 0xFF);
}

void Int16File::put(int64_t value) {
  uint8_t pair[2];
  store(value, pair);
  bytes_.push_back(pair[0]);
  bytes_.push_back(pair[1]);
}

void Int16File::put(std::span<const int16_t> values) {
  size_t offset = bytes_.size();
  bytes_.resize(offset + 2 * values.size());
  uint8_t* to = bytes_.data() + offset;
  if (lowFirst_ == (std::endian::native == std::endian::little)) {
    if (!values.empty()) std::memcpy(to, values.data(), 2 * values.size());  // already in the file's order
    return;
  }
  for (int16_t value : values) {
    const auto v = static_cast<uint16_t>(value);
    *to++ = static_cast<uint8_t>(lowFirst_ ? v & 0xFF : v >> 8);
    *to++ = static_cast<uint8_t>(lowFirst_ ? v >> 8 : v & 0xFF);
  }
}

void Int16File::set(size_t index, int64_t value) {
  // With four bytes held, index 1 ends at byte 3 and is accepted, while index 2 would end at byte
  // 5 and spoils the file.
  if (2 * index + 1 >= bytes_.size()) {
    ok_ = false;
    return;
  }
  store(value, bytes_.data() + 2 * index);
}

bool Int16File::save(const std::string& path) const {
  if (!ok_) return false;
  return AtomicFileWriter::writeIfChanged(
      path, std::string_view(reinterpret_cast<const char*>(bytes_.data()), bytes_.size()));
}
