#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace assess {

// A file opened with the C library, closed when the last owner goes. The engine reads and writes
// its files through this rather than file streams, whose locale set-up alone adds about 1 MB to a
// process's resident size.
class CFile {
public:
    // Nothing open when the file cannot be opened (mode as for std::fopen).
    CFile(const std::string& path, const char* mode);

    explicit operator bool() const { return file_ != nullptr; }
    // Its size in bytes, the position moved back to the start; -1 when it cannot be told.
    int64_t size();
    // True when exactly n bytes were read (fewer may have been, at the end of the file).
    bool read(void* out, uint64_t n);
    bool write(const void* data, uint64_t n);
    bool seek(int64_t offset, int whence);
    // Flushes and closes: true when every write reached the file.
    bool close();

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace assess
