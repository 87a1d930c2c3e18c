/*
 * Turns a password into a key stream that encrypts or decrypts zip entry bytes in place. The three
 * keys advance with each plain byte, so one object serves one entry in one direction: password
 * first, then the header, then the contents in order.
 */
#include "core/zip/ZipCrypto.h"

#include <zlib.h>

#include <random>

namespace {

uint32_t crcStep(uint32_t crc, unsigned char byte) {
    return static_cast<uint32_t>(get_crc_table()[(crc ^ byte) & 0xFF]) ^ (crc >> 8);
}

}  // namespace

ZipCrypto::ZipCrypto(const std::string& password) {
    for (char c : password) updateKeys(static_cast<unsigned char>(c));
}

void ZipCrypto::updateKeys(unsigned char plain) {
    keys_[0] = crcStep(keys_[0], plain);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
    keys_[2] = crcStep(keys_[2], static_cast<unsigned char>(keys_[1] >> 24));
}

// Depends on the low 16 bits of keys_[2] alone: ending in 0x7890 they give temp 0x7892, and bits 8
// to 15 of 0x7892 * 0x7893 are 0xAB.
unsigned char ZipCrypto::keyStreamByte() const {
    const uint32_t temp = (keys_[2] & 0xFFFF) | 2;
    return static_cast<unsigned char>(((temp * (temp ^ 1)) >> 8) & 0xFF);
}

void ZipCrypto::encrypt(char* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        // The plain value is kept because the keys advance with it after its cipher byte has
        // overwritten the buffer.
        const auto plain = static_cast<unsigned char>(bytes[i]);
        bytes[i] = static_cast<char>(plain ^ keyStreamByte());
        updateKeys(plain);
    }
}

void ZipCrypto::decrypt(char* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        const auto plain = static_cast<unsigned char>(static_cast<unsigned char>(bytes[i]) ^ keyStreamByte());
        updateKeys(plain);
        bytes[i] = static_cast<char>(plain);
    }
}

std::string ZipCrypto::makeHeader(uint32_t crc) {
    std::random_device random;
    std::string header(kHeaderBytes, '\0');
    for (size_t i = 0; i < kHeaderBytes - 2; ++i) header[i] = static_cast<char>(random() & 0xFF);
    header[kHeaderBytes - 2] = static_cast<char>((crc >> 16) & 0xFF);
    header[kHeaderBytes - 1] = static_cast<char>((crc >> 24) & 0xFF);
    encrypt(header.data(), header.size());
    return header;
}

// For CRC 0xAABBCCDD the last byte must be 0xAA. A wrong password can match by chance, so a true
// result doesn't prove the password.
bool ZipCrypto::checkHeader(char* header, uint32_t crc) {
    decrypt(header, kHeaderBytes);
    return static_cast<unsigned char>(header[kHeaderBytes - 1]) == ((crc >> 24) & 0xFF);
}
