#include "engines/recogniser/files/AtomicFileWriter.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <system_error>

namespace {

// A temporary name beside `path` that no other writer, in this process or another, picks.
std::string temporaryName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  static const auto token = std::random_device{}();
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  return path + ".tmp-" + std::to_string(token) + "-" + std::to_string(now) + "-" + std::to_string(counter++);
}

// Creates `temporary` (never an existing file) holding the bytes; removes it again on failure.
bool writeNew(const std::string& temporary, std::string_view bytes) {
  std::FILE* file = std::fopen(temporary.c_str(), "wbx");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool flushed = std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  if (written && flushed && closed) return true;
  std::error_code ignored;
  std::filesystem::remove(temporary, ignored);
  return false;
}

// True when the regular file at `path` holds exactly `bytes` (the size fails for anything else).
bool holds(const std::string& path, std::string_view bytes) {
  std::error_code error;
  if (std::filesystem::file_size(path, error) != bytes.size() || error) return false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::string present(bytes.size(), '\0');
  const bool read = std::fread(present.data(), 1, present.size(), file) == present.size();
  std::fclose(file);
  return read && present == bytes;
}

// Puts `temporary` in the place of `path`. A target that exists is swapped with the temporary file in
// one step and its old bytes removed after: replacing it by a rename would make ext4 write the new
// file out to disk before the rename returns (its guard for programs that never sync),
// milliseconds a file on a busy disk. Anything else than a regular file at `path`, or
// a file system without the swap, takes a plain rename.
bool replaceWith(const std::string& temporary, const std::string& path) {
  std::error_code error;
#if defined(RENAME_EXCHANGE)
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error)) &&
      ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
    std::filesystem::remove(temporary, error);
    return true;
  }
#endif
  std::filesystem::rename(temporary, path, error);
  return !error;
}

}  // namespace

bool AtomicFileWriter::writeIfChanged(const std::string& path, std::string_view bytes) {
  return holds(path, bytes) || write(path, bytes);
}

bool AtomicFileWriter::write(const std::string& path, std::string_view bytes) {
  const std::string temporary = temporaryName(path);
  if (!writeNew(temporary, bytes)) return false;
  if (replaceWith(temporary, path)) return true;
  std::error_code error;
  std::filesystem::remove(temporary, error);
  return false;
}
