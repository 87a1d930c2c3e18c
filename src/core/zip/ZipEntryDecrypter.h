#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <zlib.h>

#include "core/zip/ZipCrypto.h"

// Reads the current entry of an open zip that is protected with traditional
// zip encryption: the entry's raw bytes are decrypted with the password and,
// when deflated, inflated; the caller checks the plain bytes against the entry's checksum.
class ZipEntryDecrypter {
public:
    // unz: the zip being read, positioned on the entry; crc and method from the entry's information.
    ZipEntryDecrypter(void* unz, const std::string& password, uint32_t crc, unsigned long method);
    ~ZipEntryDecrypter();
    ZipEntryDecrypter(const ZipEntryDecrypter&) = delete;
    ZipEntryDecrypter& operator=(const ZipEntryDecrypter&) = delete;

    // Opens the raw entry and checks the password against the encryption header.
    bool open();
    // Up to size plain bytes: the count, 0 at the end, negative on damage.
    int read(char* buffer, size_t size);
    // Closes the raw entry; false when closing failed.
    bool close();

private:
    int readRaw(char* buffer, size_t size);
    int inflateInto(char* buffer, size_t size);

    void* unz_;
    uint32_t expectedCrc_;
    unsigned long method_;
    ZipCrypto crypto_;
    z_stream stream_{};
    bool inflating_ = false;
    bool opened_ = false;
    bool finished_ = false;
    char input_[4096];
};
