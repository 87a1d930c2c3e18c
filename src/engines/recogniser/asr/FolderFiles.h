// The bytes of the files one load of a compiled grammar folder reads (load_models), read whole,
// one read a file. Two reads are equal when every file holds the same bytes (or is missing in
// both), which tells whether models loaded before can be used again.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace asr {

class FolderFiles {
 public:
  enum File { kDim, kHmmToPhone, kPhoneNames, kConfig, kScale, kNetwork, kWords, kMeans, kVariances, kHmms,
              kTransitions, kDensities, kMixtures, kGconsts, kFileCount };

  // The files of `folder` (ending in "/"); networkPath / wordListPath replace "net.bin" /
  // "word.lis" when not empty, and with noNetwork set no network is read.
  static FolderFiles read(const std::string& folder, bool noNetwork = false, const std::string& networkPath = "",
                          const std::string& wordListPath = "");
  // The whole file, nothing when it cannot be opened.
  static std::optional<std::string> readFile(const std::string& path);

  const std::optional<std::string>& operator[](File file) const { return bytes_[file]; }
  bool operator==(const FolderFiles&) const = default;

 private:
  std::array<std::optional<std::string>, kFileCount> bytes_;
};

}  // namespace asr
