#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Traditional zip encryption: the key stream, and the 12-byte header whose
// last byte is the high byte of the entry's CRC-32 (the password check).
class ZipCrypto {
public:
    static constexpr size_t kHeaderBytes = 12;

    explicit ZipCrypto(const std::string& password);

    void encrypt(char* bytes, size_t size);
    void decrypt(char* bytes, size_t size);
    // A fresh random header for an entry with this CRC, already encrypted.
    std::string makeHeader(uint32_t crc);
    // Decrypts a header in place; true when its check byte fits the CRC.
    bool checkHeader(char* header, uint32_t crc);

private:
    void updateKeys(unsigned char plain);
    unsigned char keyStreamByte() const;

    uint32_t keys_[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};
