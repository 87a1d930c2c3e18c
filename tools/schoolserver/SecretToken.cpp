/*
 * Makes random tokens, hashes them and compares the hashes, leaving the cryptography to OpenSSL.
 * Both random and digest report failure as an empty string, so a caller has to test for that
 * before using the result.
 */
#include "schoolserver/SecretToken.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace schoolserver {

namespace {

std::string hexOf(const unsigned char* bytes, std::size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        // High four bits first: byte 0x3a gives '3' and then 'a'.
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

}  // namespace

std::string SecretToken::random()
{
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return {};
    return hexOf(bytes, sizeof bytes);
}

std::string SecretToken::digest(const std::string& token)
{
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(token.data(), token.size(), bytes, &size, EVP_sha256(), nullptr) != 1)
        return {};
    return hexOf(bytes, size);
}

bool SecretToken::sameDigest(const std::string& a, const std::string& b)
{
    // An empty digest means hashing failed, so two failures must not count as equal. The sizes are
    // compared first because CRYPTO_memcmp reads a.size() bytes from both.
    return !a.empty() && a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace schoolserver
