/*
 * Serves file contents from memory and goes back to the disk when a file's size or write time has
 * changed. bytes() looks the path up under the mutex, reads the disk without it, then locks again
 * to replace the entry, after makeRoom() has evicted the least recently used ones.
 */
#include "schoolserver/FileCache.h"

#include <fstream>

namespace schoolserver {

namespace fs = std::filesystem;

namespace {

std::shared_ptr<const std::string> readWhole(const fs::path& file, std::uintmax_t size)
{
    std::ifstream in(file, std::ios::binary);
    auto bytes = std::make_shared<std::string>(static_cast<std::size_t>(size), '\0');
    if (!in || !in.read(bytes->data(), static_cast<std::streamsize>(size)))
        return nullptr;
    return bytes;
}

}  // namespace

std::shared_ptr<const std::string> FileCache::bytes(const fs::path& file)
{
    std::error_code ec;
    // Both are taken before the read, so a write in between leaves the entry with an older time
    // and the next call reads again.
    const std::uintmax_t size = fs::file_size(file, ec);
    const fs::file_time_type time = fs::last_write_time(file, ec);
    if (ec)
        return nullptr;
    {
        std::lock_guard lock(mutex_);
        auto found = entries_.find(file);
        if (found != entries_.end() && found->second.size == size && found->second.time == time) {
            found->second.used = ++uses_;
            return found->second.bytes;
        }
    }
    std::shared_ptr<const std::string> bytes = readWhole(file, size);
    // No eviction could make room for a file above the limit, so it is returned without being
    // kept.
    if (!bytes || size > limit_)
        return bytes;
    std::lock_guard lock(mutex_);
    if (auto old = entries_.find(file); old != entries_.end()) {
        total_ -= old->second.size;
        entries_.erase(old);
    }
    makeRoom(size);
    entries_[file] = {size, time, ++uses_, bytes};
    total_ += size;
    return bytes;
}

// The caller holds mutex_. With a limit of 100, 80 bytes held and 30 needed, entries go by lowest
// `used` until at most 70 remain; evicted bytes live on for whoever still shares them.
void FileCache::makeRoom(std::uintmax_t needed)
{
    while (!entries_.empty() && total_ + needed > limit_) {
        auto oldest = entries_.begin();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->second.used < oldest->second.used)
                oldest = it;
        total_ -= oldest->second.size;
        entries_.erase(oldest);
    }
}

}  // namespace schoolserver
