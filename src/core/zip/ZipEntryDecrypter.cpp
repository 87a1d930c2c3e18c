/*
 * Reads a password-protected entry through minizip's raw mode, doing the decryption and inflation
 * here. Bytes flow from readRaw, which decrypts them, either straight to the caller or through
 * input_ and zlib in inflateInto. The order is open, read until 0 or a negative result, then
 * close; the destructor frees the inflater but doesn't close the raw entry.
 */
#include "core/zip/ZipEntryDecrypter.h"

#include <minizip/unzip.h>

namespace {

constexpr unsigned long kStored = 0;
constexpr unsigned long kDeflated = Z_DEFLATED;

}  // namespace

ZipEntryDecrypter::ZipEntryDecrypter(void* unz, const std::string& password, uint32_t crc, unsigned long method)
    : unz_(unz), expectedCrc_(crc), method_(method), crypto_(password) {}

ZipEntryDecrypter::~ZipEntryDecrypter() {
    if (inflating_) inflateEnd(&stream_);
}

bool ZipEntryDecrypter::open() {
    if (method_ != kStored && method_ != kDeflated) return false;
    int method = 0, level = 0;
    if (unzOpenCurrentFile2(static_cast<unzFile>(unz_), &method, &level, 1) != UNZ_OK) return false;
    // Set before the header is checked, so that close still closes the raw entry when open returns
    // false.
    opened_ = true;
    char header[ZipCrypto::kHeaderBytes];
    if (unzReadCurrentFile(static_cast<unzFile>(unz_), header, sizeof header) != int{sizeof header} ||
        !crypto_.checkHeader(header, expectedCrc_))
        return false;
    if (method_ == kDeflated) {
        // Negative window bits select raw deflate, as zip data carries no zlib header.
        if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) return false;
        inflating_ = true;
    }
    return true;
}

int ZipEntryDecrypter::readRaw(char* buffer, size_t size) {
    const int read = unzReadCurrentFile(static_cast<unzFile>(unz_), buffer, static_cast<unsigned>(size));
    // Decryption depends on all earlier bytes, so raw data must be read in sequence and decrypted
    // exactly once.
    if (read > 0) crypto_.decrypt(buffer, static_cast<size_t>(read));
    return read;
}

int ZipEntryDecrypter::inflateInto(char* buffer, size_t size) {
    stream_.next_out = reinterpret_cast<Bytef*>(buffer);
    stream_.avail_out = static_cast<uInt>(size);
    // Loops until at least one byte comes out, because a 0 result would be taken as the end of the
    // entry. If the raw data runs out before the deflate stream ends, inflate gets no input,
    // reports no progress, and the result is -1.
    while (stream_.avail_out == size) {
        if (stream_.avail_in == 0) {
            const int read = readRaw(input_, sizeof input_);
            if (read < 0) return -1;
            stream_.next_in = reinterpret_cast<Bytef*>(input_);
            stream_.avail_in = static_cast<uInt>(read);
        }
        const int status = inflate(&stream_, Z_NO_FLUSH);
        if (status == Z_STREAM_END) break;
        if (status != Z_OK) return -1;
    }
    return static_cast<int>(size - stream_.avail_out);
}

int ZipEntryDecrypter::read(char* buffer, size_t size) {
    if (finished_) return 0;
    const int produced = method_ == kDeflated ? inflateInto(buffer, size) : readRaw(buffer, size);
    if (produced < 0) return produced;
    if (produced == 0) finished_ = true;
    return produced;
}

bool ZipEntryDecrypter::close() {
    if (!opened_) return true;
    opened_ = false;
    return unzCloseCurrentFile(static_cast<unzFile>(unz_)) == UNZ_OK;
}
