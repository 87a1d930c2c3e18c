#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fuzz {

// A folder of files packed into one fuzzer input, so that fuzzers of folder readers mutate all
// files at once. Records follow each other: one byte name length, the relative name, a 32-bit
// little-endian content length (cut to what is left) and the content. Names must be relative,
// made of letters, digits, "._-" and "/", without empty or ".." parts; other records are skipped.
class FileSet {
public:
    using File = std::pair<std::string, std::string>;  // relative name, content

    static std::vector<File> unpack(const std::uint8_t* data, std::size_t size);
    static std::string pack(const std::vector<File>& files);
    // Every regular file below `folder`, by relative name in name order.
    static std::vector<File> read(const std::filesystem::path& folder);
    static bool isSafeName(const std::string& name);
};

} // namespace fuzz
