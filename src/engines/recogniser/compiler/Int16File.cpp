#include "engines/recogniser/compiler/Int16File.h"

#include <string_view>

#include "engines/recogniser/files/AtomicFileWriter.h"

void Int16File::store(size_t offset, int64_t value) {
  if (value < -32768 || value > 65535) {
    ok_ = false;
    return;
  }
  auto v = static_cast<uint16_t>(value);
  bytes_[offset] = static_cast<uint8_t>(lowFirst_ ? v & 0xFF : v >> 8);
  bytes_[offset + 1] = static_cast<uint8_t>(lowFirst_ ? v >> 8 : v & 0xFF);
}

void Int16File::put(int64_t value) {
  bytes_.resize(bytes_.size() + 2);
  store(bytes_.size() - 2, value);
}

void Int16File::put(std::span<const int16_t> values) {
  size_t offset = bytes_.size();
  bytes_.resize(offset + 2 * values.size());
  for (int16_t value : values) {
    const auto v = static_cast<uint16_t>(value);
    bytes_[offset++] = static_cast<uint8_t>(lowFirst_ ? v & 0xFF : v >> 8);
    bytes_[offset++] = static_cast<uint8_t>(lowFirst_ ? v >> 8 : v & 0xFF);
  }
}

void Int16File::set(size_t index, int64_t value) {
  if (2 * index + 1 >= bytes_.size()) {
    ok_ = false;
    return;
  }
  store(2 * index, value);
}

bool Int16File::save(const std::string& path) const {
  if (!ok_) return false;
  return AtomicFileWriter::writeIfChanged(
      path, std::string_view(reinterpret_cast<const char*>(bytes_.data()), bytes_.size()));
}
