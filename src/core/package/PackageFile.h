#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// A lesson package opened read-only, with reads that never leave the file.
// Every read names an absolute offset and a length; a read that would
// reach outside [0, size) fails instead of touching anything.
class PackageFile {
public:
    explicit PackageFile(const std::string& path);
    ~PackageFile();
    PackageFile(const PackageFile&) = delete;
    PackageFile& operator=(const PackageFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    int64_t size() const { return size_; }

    // True when [offset, offset + length) lies inside the file.
    bool contains(int64_t offset, int64_t length) const;
    // Reads a little-endian signed 32-bit number.
    bool readInt32(int64_t offset, int32_t& value) const;
    // Reads length bytes into out (replacing its content).
    bool readBytes(int64_t offset, int64_t length, std::string& out) const;

private:
    std::FILE* file_ = nullptr;
    int64_t size_ = 0;
};
