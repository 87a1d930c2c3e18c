#include "engines/recogniser/compiler/ByteReader.h"

#include <filesystem>
#include <fstream>
#include <iterator>

std::optional<std::vector<uint8_t>> ByteReader::readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) {  // no regular file: read what the stream gives
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
  }
  std::vector<uint8_t> data(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size));
  if (in.bad()) return std::nullopt;
  data.resize(static_cast<size_t>(in.gcount()));
  return data;
}

ByteReader ByteReader::open(const std::string& path) {
  auto data = readFile(path);
  if (!data) throw LanguageDataError("missing file " + path);
  return ByteReader(std::move(*data));
}

void ByteReader::need(int64_t n) const {
  if (n < 0 || static_cast<uint64_t>(n) > remaining()) throw LanguageDataError("short file");
}

int32_t ByteReader::i32() {
  need(4);
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[pos_ + i]) << (8 * i);
  pos_ += 4;
  return static_cast<int32_t>(v);
}

int16_t ByteReader::i16() {
  need(2);
  auto v = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
  pos_ += 2;
  return static_cast<int16_t>(v);
}

uint8_t ByteReader::u8() {
  need(1);
  return bytes_[pos_++];
}

// The values are checked against the file's length once, then composed in one pass.
std::vector<int16_t> ByteReader::i16s(int64_t count) {
  const std::span<const uint8_t> in = view(count * 2);
  std::vector<int16_t> out(static_cast<size_t>(count));
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<int16_t>(static_cast<uint16_t>(in[2 * i] | (in[2 * i + 1] << 8)));
  }
  return out;
}

std::vector<int32_t> ByteReader::i32s(int64_t count) {
  const std::span<const uint8_t> in = view(count * 4);
  std::vector<int32_t> out(static_cast<size_t>(count));
  for (size_t i = 0; i < out.size(); ++i) {
    uint32_t v = 0;
    for (size_t b = 0; b < 4; ++b) v |= static_cast<uint32_t>(in[4 * i + b]) << (8 * b);
    out[i] = static_cast<int32_t>(v);
  }
  return out;
}

std::vector<uint8_t> ByteReader::bytes(int64_t count) {
  const std::span<const uint8_t> in = view(count);
  return {in.begin(), in.end()};
}

std::span<const uint8_t> ByteReader::view(int64_t count) {
  need(count);
  const std::span<const uint8_t> out(bytes_.data() + pos_, static_cast<size_t>(count));
  pos_ += static_cast<size_t>(count);
  return out;
}

int64_t ByteReader::count32(size_t itemSize) {
  int64_t n = i32();
  need(n * static_cast<int64_t>(itemSize));
  return n;
}
