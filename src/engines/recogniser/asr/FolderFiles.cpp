/*
 * Loads a model folder's fixed set of files into memory as raw bytes, one slot per file. A file
 * that cannot be opened yields an empty optional instead of stopping the load, so callers must
 * check the slots they need.
 */
#include "engines/recogniser/asr/FolderFiles.h"

#include <filesystem>
#include <fstream>

namespace asr {
namespace {

constexpr std::size_t kChunk = 4096;
constexpr std::uintmax_t kLargestHint = std::uintmax_t{1} << 26;  // larger sizes are not trusted ahead

}  // namespace

std::optional<std::string> FolderFiles::readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);  // a hint: the file is read to its end
  // The spare byte lets the first read meet the end of the file without growing the buffer, and
  // keeps an empty file from giving a zero-length buffer that doubling could never enlarge.
  std::string bytes(error || size > kLargestHint ? kChunk : static_cast<std::size_t>(size) + 1, '\0');
  std::size_t used = 0;
  while (in.read(bytes.data() + used, static_cast<std::streamsize>(bytes.size() - used))) {
    used = bytes.size();
    bytes.resize(2 * used);
  }
  bytes.resize(used + static_cast<std::size_t>(in.gcount()));
  return bytes;
}

FolderFiles FolderFiles::read(const std::string& folder, bool noNetwork, const std::string& networkPath,
                              const std::string& wordListPath) {
  // The order must match the file indexes such as kNetwork and kWords.
  static constexpr std::array<const char*, kFileCount> kNames = {
      "dim.bin", "hmm2phone.bin", "monophone.list", "config.bin", "scale.bin", "net.bin", "word.lis",
      "mu.bin",  "var.bin",       "hmm.bin",        "tran.bin",   "pdf.bin",   "mixture.bin", "gconst.bin"};
  FolderFiles files;
  for (int f = 0; f < kFileCount; ++f) {
    // Joined without a separator, so folder must end with one.
    std::string path = folder + kNames[static_cast<std::size_t>(f)];
    // noNetwork wins even when networkPath is given.
    if (f == kNetwork && noNetwork) continue;
    if (f == kNetwork && !networkPath.empty()) path = networkPath;
    if (f == kWords && !wordListPath.empty()) path = wordListPath;
    files.bytes_[static_cast<std::size_t>(f)] = readFile(path);
  }
  return files;
}

}  // namespace asr
