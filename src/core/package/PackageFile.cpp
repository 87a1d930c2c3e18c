/*
 * Opens a regular file, notes its size once and checks reads against that size before seeking.
 */
#include "core/package/PackageFile.h"

#include <sys/stat.h>

PackageFile::PackageFile(const std::string& path) {
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) return;
    struct stat info {};
    // Opening a directory for reading can succeed, so the type is checked on the open handle; a
    // refused file leaves the object closed with size 0.
    if (fstat(fileno(file_), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(file_);
        file_ = nullptr;
        return;
    }
    size_ = static_cast<int64_t>(info.st_size);
}

PackageFile::~PackageFile() {
    if (file_) std::fclose(file_);
}

// Subtracting instead of adding offset and length avoids overflow. With size 10, offset 8 takes
// length 2 but not 3.
bool PackageFile::contains(int64_t offset, int64_t length) const {
    return offset >= 0 && length >= 0 && offset <= size_ && length <= size_ - offset;
}

bool PackageFile::readBytes(int64_t offset, int64_t length, std::string& out) const {
    if (!file_ || !contains(offset, length)) return false;
    out.resize(static_cast<size_t>(length));
    if (length == 0) return true;
    if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    return std::fread(out.data(), 1, out.size(), file_) == out.size();
}

// Builds the number from the highest byte down; value stays untouched when the read fails.
bool PackageFile::readInt32(int64_t offset, int32_t& value) const {
    std::string bytes;
    if (!readBytes(offset, 4, bytes)) return false;
    uint32_t raw = 0;
    for (int i = 3; i >= 0; --i) raw = (raw << 8) | static_cast<unsigned char>(bytes[static_cast<size_t>(i)]);
    value = static_cast<int32_t>(raw);
    return true;
}
