/*
 * Computes MD5 digests in one call over a complete byte string. Whole 64-byte blocks are processed
 * straight from the input, then the remainder is padded in a local buffer and processed the same
 * way. Both passes update one four-word state, which is finally written out as 16 bytes or as
 * hexadecimal text.
 */
#include "platform/foundation/Md5.h"

#include <cstring>

namespace fnd {
namespace {

// Rotation per step, one row for each round of 16 steps.
constexpr std::uint32_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                      5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                      4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                      6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Needs c between 1 and 31, as a shift by 32 would be undefined; the table holds 4 to 23.
std::uint32_t rotateLeft(std::uint32_t x, std::uint32_t c) { return (x << c) | (x >> (32 - c)); }

void processBlock(std::uint32_t state[4], const std::uint8_t* block) {
    std::uint32_t m[16];
    // Words are assembled little-endian byte by byte, so the result depends on neither the host's
    // byte order nor the alignment of the block.
    for (int i = 0; i < 16; ++i)
        m[i] = std::uint32_t(block[i * 4]) | (std::uint32_t(block[i * 4 + 1]) << 8) |
               (std::uint32_t(block[i * 4 + 2]) << 16) | (std::uint32_t(block[i * 4 + 3]) << 24);
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (std::uint32_t i = 0; i < 64; ++i) {
        std::uint32_t f, g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            // Each round visits all 16 words in a different order: step 16 reads word 1, step 17
            // word 6, and later step 32 reads word 5.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // The old d is saved because it becomes a only after b has been computed from the old a.
        std::uint32_t next = d;
        d = c;
        c = b;
        b = b + rotateLeft(a + f + kSine[i] + m[g], kShift[i]);
        a = next;
    }
    // The block's result is added to the previous state, modulo 2^32, which chains the blocks
    // together.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

std::array<std::uint8_t, 16> Md5::digest(std::string_view bytes) {
    std::uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    size_t full = bytes.size() / 64 * 64;
    for (size_t i = 0; i < full; i += 64) processBlock(state, data + i);

    std::uint8_t tail[128] = {};
    size_t rest = bytes.size() - full;
    if (rest) std::memcpy(tail, data + full, rest);
    tail[rest] = 0x80;
    // The 0x80 marker and the 8-byte length need 9 bytes after the remainder. With 55 bytes left,
    // 55 + 9 = 64 fits one block; with 56 a second is needed.
    size_t tailSize = rest < 56 ? 64 : 128;
    std::uint64_t bits = std::uint64_t(bytes.size()) * 8;
    // The length in bits goes last, low byte first. For "abc" it is 24, stored in tail[56], with
    // zeros after it.
    for (int i = 0; i < 8; ++i) tail[tailSize - 8 + i] = std::uint8_t(bits >> (8 * i));
    for (size_t i = 0; i < tailSize; i += 64) processBlock(state, tail + i);

    std::array<std::uint8_t, 16> out{};
    // Low byte first again: out[5] is bits 8 to 15 of state[1].
    for (int i = 0; i < 16; ++i) out[i] = std::uint8_t(state[i / 4] >> (8 * (i % 4)));
    return out;
}

std::string Md5::hexUpper(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (auto byte : digest(bytes)) {
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    return out;
}

} // namespace fnd
