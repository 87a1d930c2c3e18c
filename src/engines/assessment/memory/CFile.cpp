/*
 * Wraps one C library stream; size, read, write, seek and close each report failure by return
 * value, also when the file never opened.
 */
#include "engines/assessment/memory/CFile.h"

namespace assess {

CFile::CFile(const std::string& path, const char* mode) : file_(std::fopen(path.c_str(), mode)) {}

int64_t CFile::size() {
    if (!file_ || std::fseek(file_.get(), 0, SEEK_END) != 0) return -1;
    const int64_t end = std::ftell(file_.get());
    std::fseek(file_.get(), 0, SEEK_SET);
    return end;
}

bool CFile::read(void* out, uint64_t n) { return file_ && std::fread(out, 1, n, file_.get()) == n; }

bool CFile::write(const void* data, uint64_t n) { return file_ && std::fwrite(data, 1, n, file_.get()) == n; }

bool CFile::seek(int64_t offset, int whence) { return file_ && std::fseek(file_.get(), offset, whence) == 0; }

// release() empties file_ before fclose, so the destructor cannot close the stream twice.
bool CFile::close() { return file_ && std::fclose(file_.release()) == 0; }

}  // namespace assess
