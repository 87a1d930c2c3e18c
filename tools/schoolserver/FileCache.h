#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace schoolserver {

/// The bytes of files served again and again (lesson packages run to tens of megabytes), read
/// once and kept while the file's size and time stay the same. Above `limit` bytes in all, the
/// oldest entries go first.
class FileCache {
public:
    explicit FileCache(std::uintmax_t limit = 512u << 20) : limit_(limit) {}

    /// The file's bytes, or nullptr when it cannot be read.
    std::shared_ptr<const std::string> bytes(const std::filesystem::path& file);

private:
    struct Entry {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time;
        std::uint64_t used = 0;
        std::shared_ptr<const std::string> bytes;
    };
    void makeRoom(std::uintmax_t needed);

    std::uintmax_t limit_;
    std::uintmax_t total_ = 0;
    std::uint64_t uses_ = 0;
    std::mutex mutex_;
    std::map<std::filesystem::path, Entry> entries_;
};

}  // namespace schoolserver
